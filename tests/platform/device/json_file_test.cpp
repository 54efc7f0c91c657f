/*
 * Checks JSON reading and writing through the error text for bad input and the values for good
 * input. Parse errors must give the source, the place and the problem, and the limits on depth and
 * number size are tried from both sides. A small record is also saved to a file and loaded again,
 * and the same path is then overwritten to provoke a type mismatch.
 */
#include "platform/device/json_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using testsupport::TempFolder;

// Member names double as JSON keys. A key missing from the text leaves the member at the default
// given here, but a key with the wrong type is still an error.
struct SoundSettings {
  float musicVolume = 1.0f;
  bool musicOn = true;
  std::string track;
};
// Has to stand in the struct's own namespace, because the library finds the generated functions by
// argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(SoundSettings, musicVolume, musicOn, track)

TEST(JsonFile, ParseErrorsNameTheSourceThePlaceAndTheProblem) {
  struct Case {
    const char* what;
    std::string text;
    std::string place;
    std::string problem;
  };
  const Case cases[] = {
      {"bad literal on line 2", "{\n  \"a\": tru\n}", "line 2, column 11 (byte offset 12)", "invalid literal"},
      {"missing comma", "{\"a\": 1 \"b\": 2}", "line 1, column 11", "expected '}'"},
      {"cut short", "{\"a\": [1, 2", "line 1, column 12", "unexpected end of input"},
      {"trailing garbage", "{} x", "line 1, column 4", "expected end of input"},
      {"blank text", " \n ", "", "the file is empty"},
      // Range, depth and encoding errors are ours too, with a place (the parser alone would throw).
      {"a number too large for a double", "{\n  \"a\": 1e999}", "line 2, column 8 (byte offset 9)",
       "the number 1e999 is too large"},
      {"a whole number of 400 digits", "[" + std::string(400, '9') + "]", "line 1, column 2", "is too large"},
      {"nesting past the limit", std::string(65, '[') + std::string(65, ']'), "line 1, column 65 (byte offset 64)",
       "values are nested more than 64 levels deep"},
      {"a string that is not UTF-8", "{\"a\": \"\xC3\x28\"}", "line 1", "ill-formed UTF-8"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The name is just a label for messages; the text is passed in and no such file is needed.
    auto parsed = ParseJson(row.text, "config/game.json");
    ASSERT_FALSE(parsed);
    EXPECT_TRUE(parsed.Error().starts_with("config/game.json: ")) << parsed.Error();
    EXPECT_NE(parsed.Error().find(row.place), std::string::npos) << parsed.Error();
    EXPECT_NE(parsed.Error().find(row.problem), std::string::npos) << parsed.Error();
    EXPECT_EQ(parsed.Error().find("json.exception"), std::string::npos) << "library tag leaked: " << parsed.Error();
  }
}

TEST(JsonFile, WhatTheLimitsAllowStillParses) {
  // 64 levels is the deepest nesting accepted; the table above has 65 refused.
  EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']'), "deep.json"));
  // Three edge values: a number that underflows, the largest finite double, and brackets inside a
  // string, which are text and not nesting.
  auto tiny = ParseJson("[1e-999, 1.7976931348623157e308, \"[[[[\"]", "numbers.json");
  ASSERT_TRUE(tiny) << tiny.Error();
  EXPECT_EQ(tiny.Value()[0].get<double>(), 0.0) << "an underflow reads as 0, as the parser gives it";
}

TEST(JsonFile, AnUnknownFieldWarningNamesTheNearestKnownField) {
  // "wintimer" differs from a known name in case only and "bombStok" lacks one letter, which is
  // close enough for a suggestion.
  const std::vector<std::string> known = {"winTimer", "defeatTimer", "bombStock"};
  EXPECT_EQ(UnknownFieldWarning("wintimer", known), "unknown field, ignored (did you mean \"winTimer\"?)");
  EXPECT_EQ(UnknownFieldWarning("bombStok", known), "unknown field, ignored (did you mean \"bombStock\"?)");
  EXPECT_EQ(UnknownFieldWarning("colour", known), "unknown field, ignored") << "nothing close: no guess";
}

TEST(JsonFile, FoundValuesAreDescribedByKindAndLongStringsAreCut) {
  struct Case {
    const char* json;
    // Arrays give their count of direct elements, so [1, [2], 3] is 3. The 40-character string
    // keeps its first 36 characters and ends in dots without a closing quote.
    const char* described;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean true"},
      {"2.5", "number 2.5"},
      {"-7", "number -7"},
      {R"("2")", R"(string "2")"},
      {R"("0123456789012345678901234567890123456789")", R"(string "012345678901234567890123456789012345...)"},
      {"[1, [2], 3]", "an array of 3"},
      {"{}", "an object"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::DescribeJsonValue(nlohmann::json::parse(c.json)), c.described) << c.json;
  }
}

TEST(JsonFile, RecordsRoundTripByMemberNameAndMismatchesNameTheFile) {
  TempFolder folder;
  const auto path = folder / "sound.json";
  // Each member differs from its default, so one lost on the way would fail its comparison below.
  ASSERT_TRUE(SaveJsonFile(path, SoundSettings{.musicVolume = 0.5f, .musicOn = false, .track = "theme"}));
  auto loaded = LoadJsonRecord<SoundSettings>(path);
  ASSERT_TRUE(loaded) << loaded.Error();
  EXPECT_EQ(loaded.Value().musicVolume, 0.5f);
  EXPECT_FALSE(loaded.Value().musicOn);
  EXPECT_EQ(loaded.Value().track, "theme");

  // This is valid JSON, so the error comes from turning it into the record and not from parsing.
  std::ofstream(path) << R"({"musicVolume": "loud"})";
  auto mismatch = LoadJsonRecord<SoundSettings>(path);
  ASSERT_FALSE(mismatch);
  EXPECT_TRUE(mismatch.Error().starts_with(path.string() + ": ")) << mismatch.Error();
  EXPECT_NE(mismatch.Error().find("must be number"), std::string::npos) << mismatch.Error();

  auto missing = LoadJsonFile(folder / "none.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("none.json"), std::string::npos);
}

TEST(JsonFile, UnwritableTextIsAnErrorNotAHalfFile) {
  TempFolder folder;
  const auto path = folder / "bad.json";
  // The byte 0xFF cannot occur in UTF-8, so the value cannot be turned into JSON text.
  Status status = SaveJsonFile(path, nlohmann::json{{"name", std::string("\xff", 1)}});
  ASSERT_FALSE(status);
  EXPECT_NE(status.Error().find("UTF-8"), std::string::npos) << status.Error();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace engine
