/*
 * Checks that the reader gives back what the writer wrote and that it refuses malformed input with
 * a message and a byte offset. Round trips pair WriteStringStream or WriteClassStream with the
 * matching read call, while most broken streams are put together byte by byte with Bytes.
 * ClassHead builds the front of a one-class stream and the offset constants after it point into
 * that layout, so the two have to change together. BadStreams supplies the table that a single
 * test walks through. Further tests cover truncation at every length, a root of the wrong kind and
 * the UTF-8 check on its own.
 */
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include "platform/nrbf/stream_bytes.h"

#include <gtest/gtest.h>

namespace engine::nrbf {
namespace {

using testing::Bytes;

// The shape of the sound settings record: strings, singles and booleans.
ClassObject SettingsLikeRecord() {
  // The values cover a null string, a negative single, both booleans and text with 2-byte and
  // 3-byte UTF-8 characters. The length of the library name matters too: WrongRootKindIsRefused
  // expects the class record at byte 38, and a longer or shorter name would move it.
  return ClassObject{"Tolvek.SoundManagerSettings",
                     "Tumbledown.Game",
                     {Member::Boolean("OverrideMixerSettings", true), Member::String("MasterVolumeParameter", "MasterVolume"),
                      Member::String("MusicVolumeParameter", std::nullopt), Member::Single("MasterVolume", 0.25f),
                      Member::Single("MutedMasterVolume", -80.0f), Member::Boolean("MasterOn", false),
                      Member::String("UIVolumeParameter", "UIVolume \xC3\xA9\xE2\x82\xAC")}};
}

TEST(NrbfReader, StringStreamsReadBack) {
  // A length prefix carries seven bits per byte, so 128 is the first length that needs two bytes
  // and 16384 the first that needs three. The last text has 8 characters in 14 bytes, which would
  // expose a prefix that counts characters.
  const std::string texts[] = {"", "{}", std::string(128, 'a'), std::string(16384, 'b'),
                               "caf\xC3\xA9 \xF0\x9F\x8E\xB2 \xE2\x82\xAC"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    auto read = ReadStringStream(WriteStringStream(text));
    ASSERT_TRUE(read) << read.Error().Describe();
    EXPECT_EQ(read.Value(), text);
  }
}

TEST(NrbfReader, ClassStreamReadsBackAndLooksUpByName) {
  const ClassObject written = SettingsLikeRecord();
  auto read = ReadClassStream(WriteClassStream(written));
  ASSERT_TRUE(read) << read.Error().Describe();
  const ClassObject& object = read.Value();
  EXPECT_EQ(object, written);

  float volume = 0;
  EXPECT_EQ(object.Get("MasterVolume", volume), Lookup::Found);
  EXPECT_EQ(volume, 0.25f);
  // Starts as the opposite of the stored false, so a Get that reports Found without writing the
  // variable fails the check below.
  bool on = true;
  EXPECT_EQ(object.Get("MasterOn", on), Lookup::Found);
  EXPECT_FALSE(on);
  std::optional<std::string> parameter = "unchanged";
  EXPECT_EQ(object.Get("MusicVolumeParameter", parameter), Lookup::Found);
  EXPECT_EQ(parameter, std::nullopt);
  std::string text = "unchanged";
  EXPECT_EQ(object.Get("MusicVolumeParameter", text), Lookup::WrongType);  // null is no std::string
  EXPECT_EQ(object.Get("MasterVolume", on), Lookup::WrongType);
  EXPECT_EQ(object.Get("SfxVolume", volume), Lookup::Missing);
  // Lookups that end in WrongType or Missing must leave the caller's variable as it was, so a
  // value set beforehand survives as a default.
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(volume, 0.25f);
}

TEST(NrbfReader, MemberReferenceToAnEarlierStringIsFollowed) {
  // The second member's value is record type 0x09 with id 3, which points back to the string
  // record with id 3 that holds the first member's value. Both members therefore read as "shared".
  // The second one is declared as Object, so this also shows that such a member can be looked up
  // as a std::string.
  const std::string bytes = Bytes()
                                .Header()
                                .Library(2, "L")
                                .U8(0x05).I32(1).Str("C").I32(2).Str("first").Str("second")
                                .U8s({1, 2})  // String, Object
                                .I32(2)
                                .ObjectString(3, "shared")
                                .U8(0x09).I32(3)
                                .End()
                                .str();
  auto read = ReadClassStream(bytes);
  ASSERT_TRUE(read) << read.Error().Describe();
  std::string second;
  EXPECT_EQ(read.Value().Get("second", second), Lookup::Found);
  EXPECT_EQ(second, "shared");
}

// A class record with the given members; `types` and `infos` are the raw type bytes.
Bytes ClassHead(std::int32_t id, std::initializer_list<std::string_view> names, std::initializer_list<int> types,
                std::initializer_list<int> infos, std::int32_t library = 2) {
  // Stops after the library id, so the caller appends the member values and the end byte. `infos`
  // holds details only for the types that have one: a String member (type 1) adds none, so the
  // list can be shorter than `names`. The member count comes from `names`, which is why the cases
  // with a false count build their record by hand. A `library` other than 2 names a library that
  // the stream does not define.
  Bytes bytes;
  bytes.Header().Library(2, "L").U8(0x05).I32(id).Str("C").I32(static_cast<std::int32_t>(names.size()));
  for (auto name : names) bytes.Str(name);
  bytes.U8s(types).U8s(infos).I32(library);
  return bytes;
}

// Offsets in a class stream built by ClassHead with one member named "m": the header takes 17
// bytes, the library 7, the class record's type, id, name, count and member name 13, so the
// member's type byte is at 37; then a primitive's type detail (38), the library id and the value
// (43); a string member has no detail, so its value record starts at 42.
constexpr std::size_t kTypeAt = 37;
constexpr std::size_t kInfoAt = 38;
constexpr std::size_t kPrimitiveValueAt = 43;
// One byte further, at 43, lies the id inside the string or reference record. The duplicate id and
// bad reference cases expect their error there.
constexpr std::size_t kStringValueAt = 42;
// The largest size_t, which no offset into these streams can reach.
constexpr std::size_t kAnyOffset = static_cast<std::size_t>(-1);

struct BadStream {
  const char* what;
  std::string bytes;
  // Searched for anywhere in the message, so the wording around it may change without breaking the
  // case.
  std::string problem;  // expected part of the message
  std::size_t offset;  // kAnyOffset: not checked
};

std::vector<BadStream> BadStreams() {
  const std::string valid = WriteStringStream("ab");  // 17 header + 6 + 1 prefix + 2 text + 1 end
  const std::string big(100, 'q');
  // One 100-byte string is followed by 40 references of 5 bytes, each standing for the whole text
  // again. The stream is 549 bytes long but would unfold to 41 * 100 = 4100 bytes of text, well
  // over twice its size. The reader has to stop this even though each single record is well
  // formed.
  Bytes amplified = Bytes().Header().Library(2, "L").U8(0x05).I32(1).Str("C").I32(41);
  amplified.Str("s");
  for (int i = 0; i < 40; ++i) {
    // Names run from r10 to r49 and are all different. A repeated name would be refused for that
    // reason, before the references are reached.
    std::string name = "r";
    name += std::to_string(i + 10);
    amplified.Str(name);
  }
  for (int i = 0; i < 41; ++i) amplified.U8(1);
  amplified.I32(2).ObjectString(3, big);
  for (int i = 0; i < 40; ++i) amplified.U8(0x09).I32(3);
  amplified.End();

  // Offsets name the place of the fault, not the point where reading stopped. In a string stream
  // the header fills bytes 0 to 16, the record type is at 17, the id at 18, the length prefix at
  // 22 and the text starts at 23. A prefix with a bad value is thus reported at 22, and a text of
  // 5 bytes with only "ab" and the end byte left at 23. Invalid UTF-8 is reported at the first
  // byte of the bad sequence: 24 when one good letter precedes it.
  return {
      {"empty stream", "", "empty stream", 0},
      {"no header record", Bytes().ObjectString(1, "a").End().str(), "expected the serialization header", 0},
      {"short header", Bytes().U8(0).I32(1).U8(0xFF).str(), "stream ends inside the serialization header", 1},
      {"version 2.0", Bytes().Header(1, 2, 0).ObjectString(1, "a").End().str(), "unsupported format version 2.0", 9},
      {"unknown record type", Bytes().Header().U8(0x13).str(), "unknown record type 0x13", 17},
      {"unsupported array record", Bytes().Header().U8(0x07).I32(1).str(), "0x07 (BinaryArray) is not accepted", 17},
      {"second header", Bytes().Header().Header().str(), "a second serialization header", 17},
      {"message end before root", Bytes().Header().End().str(), "MessageEnd before any root object", 17},
      {"missing message end", valid.substr(0, valid.size() - 1), "without the MessageEnd", valid.size() - 1},
      {"trailing garbage", valid + std::string(1, '\0'), "trailing data after MessageEnd (1 bytes)", valid.size()},
      {"trailing message end", valid + "\x0B", "trailing data after MessageEnd", valid.size()},
      {"string runs past the end", Bytes().Header().U8(0x06).I32(1).U8(5).Raw("ab").End().str(),
       "is 5 bytes long but only 3 bytes are left", 23},
      {"length prefix over 5 bytes", Bytes().Header().U8(0x06).I32(1).U8s({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).str(),
       "runs over 5 bytes", 22},
      {"length prefix above 2^31 - 1", Bytes().Header().U8(0x06).I32(1).U8s({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).str(),
       "larger than 2^31 - 1", 22},
      {"length 2^31 - 1 with few bytes", Bytes().Header().U8(0x06).I32(1).U8s({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).End().str(),
       "is 2147483647 bytes long but only 1 bytes are left", 27},
      {"length prefix not shortest", Bytes().Header().U8(0x06).I32(1).U8s({0x82, 0x00}).Raw("ab").End().str(),
       "not in its shortest form", 22},
      {"truncated length prefix", Bytes().Header().U8(0x06).I32(1).U8(0x80).str(), "inside the length prefix", 23},
      {"invalid UTF-8 (overlong slash)", Bytes().Header().ObjectString(1, "a\xC0\xAF").End().str(), "not valid UTF-8", 24},
      {"invalid UTF-8 (surrogate)", Bytes().Header().ObjectString(1, "\xED\xA0\x80").End().str(), "not valid UTF-8", 23},
      {"invalid UTF-8 (cut sequence)", Bytes().Header().ObjectString(1, "ab\xE2\x82").End().str(), "not valid UTF-8", 25},
      {"root id mismatch", Bytes().Header().ObjectString(2, "a").End().str(), "root object has id 2 but the header names root id 1", 18},
      {"object id 0", Bytes().Header(0).ObjectString(0, "a").End().str(), "root id is 0", 1},
      {"two root objects", Bytes().Header().ObjectString(1, "a").ObjectString(2, "b").End().str(), "a second top-level object", 24},
      {"member reference at top level", Bytes().Header().U8(0x09).I32(1).End().str(), "0x09 (MemberReference) is not accepted", 17},
      {"bad boolean", ClassHead(1, {"m"}, {0}, {1}).U8(2).End().str(), "Boolean member 'm' holds 2, not 0 or 1", kPrimitiveValueAt},
      {"bad boolean 0xFF", ClassHead(1, {"m"}, {0}, {1}).U8(0xFF).End().str(), "holds 255", kPrimitiveValueAt},
      {"truncated single", ClassHead(1, {"m"}, {0}, {11}).U8s({0, 0}).str(), "stream ends inside the value of member 'm'", kPrimitiveValueAt},
      {"duplicate object id", ClassHead(1, {"m"}, {1}, {}).ObjectString(1, "x").End().str(), "object id 1 is defined twice", kStringValueAt + 1},
      {"dangling reference", ClassHead(1, {"m"}, {1}, {}).U8(0x09).I32(7).End().str(), "refers to object id 7, which no earlier record defines", kStringValueAt + 1},
      {"reference to the class itself", ClassHead(1, {"m"}, {1}, {}).U8(0x09).I32(1).End().str(), "refers to object id 1, which is not a string", kStringValueAt + 1},
      {"unknown library", ClassHead(1, {"m"}, {0}, {1}, 5).U8(1).End().str(), "names library id 5", kInfoAt + 1},
      {"duplicate library id", Bytes().Header().Library(2, "L").Library(2, "M").str(), "library id 2 is defined twice", 25},
      {"negative member count", Bytes().Header().Library(2, "L").U8(0x05).I32(1).Str("C").I32(-1).str(), "member count -1 is negative", 31},
      {"member count beyond the stream", Bytes().Header().Library(2, "L").U8(0x05).I32(1).Str("C").I32(1000000).U8s({1, 'm', 1}).str(),
       "member count 1000000 is more than the 3 bytes left can hold", 31},
      {"duplicate member name", ClassHead(1, {"m", "m"}, {0, 0}, {1, 1}).U8s({1, 1}).End().str(), "member name 'm' appears twice", 37},
      {"unknown binary type", ClassHead(1, {"m"}, {9}, {}).End().str(), "unknown binary type 9", kTypeAt},
      {"class-typed member", ClassHead(1, {"m"}, {4}, {1, 'X'}).End().str(), "binary type Class, which is not accepted", kInfoAt},
      {"DateTime member", ClassHead(1, {"m"}, {0}, {13}).End().str(), "primitive type DateTime, which is not accepted", kInfoAt},
      {"unknown primitive type", ClassHead(1, {"m"}, {0}, {4}).End().str(), "unknown primitive type 4", kInfoAt},
      {"class record as a string value", ClassHead(1, {"m"}, {1}, {}).U8(0x05).End().str(), "0x05 (ClassWithMembersAndTypes) is not accepted as the value of string member 'm'", kStringValueAt},
      {"reference amplification", amplified.str(), "more than twice the stream's size", kAnyOffset},
  };
}

TEST(NrbfReader, MalformedStreamsAreRefusedWithProblemAndOffset) {
  for (const BadStream& bad : BadStreams()) {
    SCOPED_TRACE(bad.what);
    auto read = ReadStream(bad.bytes);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().problem.find(bad.problem), std::string::npos) << read.Error().problem;
    if (bad.offset != kAnyOffset) {
      EXPECT_EQ(read.Error().offset, bad.offset) << read.Error().problem;
    }
    // Holds for the rows without an exact offset too: an error may point at the end of the stream
    // but not past it.
    EXPECT_LE(read.Error().offset, bad.bytes.size());
  }
}

TEST(NrbfReader, WrongRootKindIsRefused) {
  auto asString = ReadStringStream(WriteClassStream(SettingsLikeRecord()));
  ASSERT_FALSE(asString);
  // 38 is where the class record starts: 17 bytes of header, then a library record of 1 type byte,
  // 4 id bytes, 1 length byte and the 15 letters of "Tumbledown.Game".
  EXPECT_EQ(asString.Error().Describe(),
            "at byte 38: the root object is the class 'Tolvek.SoundManagerSettings', but a string is expected");

  auto asClass = ReadClassStream(WriteStringStream("{}"));
  ASSERT_FALSE(asClass);
  EXPECT_EQ(asClass.Error().Describe(), "at byte 17: the root object is a string, but a class object is expected");
}

TEST(NrbfReader, EveryTruncationOfAValidStreamIsRefused) {
  const std::string streams[] = {WriteStringStream("{\"a\":1,\"b\":\"\xC3\xA9\"}"),
                                 WriteStringStream(std::string(300, 'z')), WriteClassStream(SettingsLikeRecord())};
  for (const std::string& full : streams) {
    // If the whole stream were refused as well, the refusals below would prove nothing about
    // truncation.
    ASSERT_TRUE(ReadStream(full));
    // Runs from the empty stream up to one byte short of the whole, where just the closing
    // MessageEnd is gone.
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      auto read = ReadStream(std::string_view(full).substr(0, length));
      ASSERT_FALSE(read);
      EXPECT_LE(read.Error().offset, length);
      EXPECT_FALSE(read.Error().problem.empty());
    }
  }
}

TEST(NrbfReader, Utf8Validation) {
  struct Case {
    std::string text;
    // Offset of the first byte of the bad sequence, not of the byte that gives it away: E0 80 AF
    // yields 0 although only the 80 makes it overlong. No value means the text is valid.
    std::optional<std::size_t> bad;
  };
  const Case cases[] = {
      {"plain", std::nullopt},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2", std::nullopt},  // 2, 3 and 4-byte forms
      {"\xF4\x8F\xBF\xBF", std::nullopt},                      // U+10FFFF
      {"a\x80", 1},                                            // lone continuation byte
      {"\xE0\x80\xAF", 0},                                     // overlong 3-byte form
      {"\xF4\x90\x80\x80", 0},                                 // above U+10FFFF
      {"ok\xF8\x88\x80\x80\x80", 2},                           // 5-byte form
      {"\xC3", 0},                                             // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindInvalidUtf8(c.text), c.bad);
  }
}

}  // namespace
}  // namespace engine::nrbf
