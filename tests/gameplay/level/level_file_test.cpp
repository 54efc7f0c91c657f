// Reading level files: a complete file, and the error each kind of mistake gives.
#include "gameplay/level/level_file.h"

#include "support/log_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Tolvek;

// Feeds level JSON to ParseLevelFile and LoadLevelFile and checks what comes back: a filled
// LevelDescription on success, or error text that leads with the file name and the place of the
// mistake. One large literal, kComplete, exercises the successful read, and the table kBadFiles
// pairs broken texts with the message they must give. The remaining tests cover what a table row
// cannot show: warnings that leave the result valid, several errors from one parse, and files read
// from disk. ParseLevelFile takes its text and a display name directly, so the tests built on it
// need no file.
const char* const kComplete = R"({
  "bombStock": 3,
  "targetHeight": 4.5,
  "currencyKeys": ["Coin"],
  "ground": {"size": 24, "subdivisions": 4, "height": 0, "color": "#557744"},
  "pieces": [
    {"id": "base", "shape": "box", "size": [4, 1, 4], "position": [0, 0.5, 0], "selectable": false},
    {"id": "tower", "shape": "cylinder", "radius": 0.6, "height": 5, "segments": 16, "position": [0, 3.5, 0],
     "rotation": [0, 45, 0], "color": "#C0A080", "cutColor": "#FF8800CC", "bombBand": [-2, 2], "highlight": false,
     "mass": 3},
    {"id": "roof", "shape": "convex", "points": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1], [0, 1, 0]],
     "position": [0, 6, 0], "tag": "Player"}
  ],
  "characters": [{"position": [0, 7, 0], "facing": 90, "skin": "Skin_Ninja", "haircut": "Hair_Afro",
                  "accessory": "Acc_Goggles"},
                 {"position": [2, 0, 0]}],
  "collectibles": [{"position": [1, 0.5, 0], "kind": "coin"}, {"position": [-1, 0.5, 0]}],
  "rods": [{"id": "stay", "from": {"piece": "roof", "offset": [0, 1, 0]}, "to": {"offset": [5, 0, 0]}, "radius": 0.05}],
  "cubeWalls": [{"id": "w", "position": [3, 0.25, 0], "cubeSize": 0.5, "rows": 2, "columns": 3, "zOffset": [0, 0.1]}],
  "cameras": {"start": {"position": [0, 8, -14], "lookAt": [0, 3, 0], "fov": 45},
              "inGame": {"position": [0, 6, -12], "lookAt": [0, 3, 0]}},
  "hints": [{"id": "tapHere", "position": [0, 4, -1], "text": "HOLD HERE"}],
  "tutorialHint": {"id": "tuto", "position": [0, 7, 0], "text": "PLACE A BOMB"},
  "solution": [{"piece": "tower", "height": -1.5}]
})";

// Compares the description with the values in kComplete, so a change to that literal has to be
// matched here. Checks that later lines depend on, such as list sizes before indexing, use ASSERT
// and end the test; independent values use EXPECT so that one run shows several mismatches.
TEST(LevelFile, ReadsEveryFieldOfACompleteFile) {
  auto parsed = ParseLevelFile(kComplete, "example.json");
  ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
  const LevelDescription& level = parsed.Value();
  // The JSON has no name field. The name comes from the second argument with its extension
  // removed, so "example.json" gives "example".
  EXPECT_EQ(level.name, "example");
  EXPECT_EQ(level.bombStock, 3);
  EXPECT_FLOAT_EQ(level.targetHeight, 4.5f);
  ASSERT_EQ(level.pieces.size(), 3u);
  // The base piece sets selectable to false explicitly, so this proves that the field is read.
  EXPECT_FALSE(level.pieces[0].selectable);
  // The tower carries most of the optional piece fields, which is why it is the piece examined
  // closely.
  const PieceDescription& tower = level.pieces[1];
  EXPECT_EQ(tower.shape, PieceShape::Cylinder);
  EXPECT_FLOAT_EQ(tower.radius, 0.6f);
  EXPECT_EQ(tower.segments, 16);
  EXPECT_EQ(tower.rotation, glm::vec3(0, 45, 0));
  // The fourth pair of hex digits in "#FF8800CC" is the alpha: CC is 204, and 204 / 255 gives 0.8.
  // The tolerance allows for float rounding in the conversion.
  EXPECT_NEAR(tower.cutColor.a, 0xCC / 255.0f, 1e-6f);
  // The JSON pair is ordered [min, max], so x holds the lower limit -2 and y the upper limit 2.
  EXPECT_EQ(tower.bombBand, glm::vec2(-2, 2));
  EXPECT_FALSE(tower.highlight);
  // Four corners of a square base and one apex, which together span a volume as a convex piece
  // must.
  EXPECT_EQ(level.pieces[2].points.size(), 5u);
  ASSERT_EQ(level.rods.size(), 1u);
  EXPECT_EQ(level.rods[0].from.piece, "roof");
  // The "to" end gives an offset but no piece. That is valid, and the empty id is how the
  // description records an end that is not tied to a piece.
  EXPECT_TRUE(level.rods[0].to.piece.empty());
  ASSERT_EQ(level.cubeWalls.size(), 1u);
  EXPECT_EQ(level.cubeWalls[0].columns, 3);
  // Ground is optional in the description, so its presence is asserted before it is dereferenced
  // below.
  ASSERT_TRUE(level.ground.has_value());
  EXPECT_EQ(level.ground->subdivisions, 4);
  // Both views must exist before start is dereferenced for its fov. The file leaves out "won",
  // which has to stay an empty optional instead of becoming a view with default values.
  ASSERT_TRUE(level.cameras.start && level.cameras.inGame);
  EXPECT_FALSE(level.cameras.won.has_value());
  EXPECT_FLOAT_EQ(level.cameras.start->fov, 45.0f);
  ASSERT_EQ(level.hints.size(), 1u);
  ASSERT_TRUE(level.tutorialHint.has_value());
  ASSERT_EQ(level.solution.size(), 1u);
  // Solution heights may be negative; -1.5 lies inside the tower's bombBand of -2 to 2.
  EXPECT_FLOAT_EQ(level.solution[0].height, -1.5f);
  EXPECT_EQ(level.pieces[2].tag, "Player");
  // The base piece has no tag in the file, and leaving it out yields an empty string, not an
  // error.
  EXPECT_TRUE(level.pieces[0].tag.empty());
  ASSERT_EQ(level.characters.size(), 2u);
  EXPECT_EQ(level.characters[0].position, glm::vec3(0, 7, 0));
  EXPECT_FLOAT_EQ(level.characters[0].facing, 90.0f);
  EXPECT_EQ(level.characters[0].skin, "Skin_Ninja");
  EXPECT_EQ(level.characters[0].haircut, "Hair_Afro");
  EXPECT_EQ(level.characters[0].accessory, "Acc_Goggles");
  EXPECT_TRUE(level.characters[1].skin.empty());  // the level's worker look
  // The second collectible leaves out "kind" and is still accepted, so that field is optional
  // while a position is given for both.
  ASSERT_EQ(level.collectibles.size(), 2u);
  EXPECT_EQ(level.collectibles[1].position, glm::vec3(-1, 0.5f, 0));
}

// Each row: a file and a fragment every error line of it must contain in that order.
struct BadFile {
  // Label shown by SCOPED_TRACE when a row fails; it takes no part in the comparison.
  const char* what;
  // The whole file content handed to the parser, kept in a C string, so it ends at the first null
  // character.
  const char* text;
  // Searched for as one unbroken substring of the error text, so spacing and punctuation count. It
  // may stop early where the rest would tie the row to details, as in "(known: ", which leaves out
  // the list of ids.
  const char* expected;
};

// Positions and totals in the messages follow from the texts. The truncated first row is 16
// characters long, so the error is at column 17. In the nesting row the object is level 1 and the
// brackets start at offset 14; the 64th bracket opens level 65 at offset 77, which is column 78.
// One piece plus 100 x 100 cubes makes 10001 bodies, and 40 x 40 x 40 makes 64000 m3. The limit
// rows stay inside the neighbouring limits: the 80 m beam fills just 0.8 m3, so its span alone is
// refused.
const BadFile kBadFiles[] = {
    {"not JSON", "{\"bombStock\": 1,", "bad.json: malformed JSON at line 1, column 17"},
    {"a number too large for a double", R"({"bombStock": 1, "targetHeight": 1e999, "pieces": []})",
     "bad.json: malformed JSON at line 1, column 34 (byte offset 33): the number 1e999 is too large"},
    {"nested too deep", "{\"bombStock\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
     "bad.json: malformed JSON at line 1, column 78 (byte offset 77): values are nested more than 64 levels deep"},
    {"not UTF-8", "{\"bombStock\": 1, \"targetHeight\": 1, \"pieces\": [{\"id\": \"\xC3\"}]}",
     "bad.json: malformed JSON at line 1"},
    {"top level not an object", "[1, 2]", "bad.json: expected a JSON object at the top, found an array of 2"},
    {"missing stock", R"({"targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}]})",
     "bad.json: bombStock: missing (required)"},
    {"negative stock",
     R"({"bombStock": -1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}]})",
     "bad.json: bombStock: expected a whole number from 0 to 1000, found -1"},
    {"target as text",
     R"({"bombStock": 1, "targetHeight": "2", "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}]})",
     "bad.json: targetHeight: expected a number, found string \"2\""},
    {"no pieces", R"({"bombStock": 1, "targetHeight": 1, "pieces": []})",
     "bad.json: pieces: a level needs at least one piece"},
    {"box size of two numbers",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]},
        {"id": "tower", "shape": "box", "size": [1, 2]}]})",
     "bad.json: pieces[1] \"tower\": size: expected an array of 3 numbers above 0, found an array of 2"},
    {"unknown shape", R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "cone"}]})",
     "bad.json: pieces[0] \"a\": shape: expected \"box\", \"cylinder\" or \"convex\", found \"cone\""},
    {"cylinder without radius",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "c", "shape": "cylinder", "height": 2}]})",
     "bad.json: pieces[0] \"c\": radius: missing (required)"},
    {"flat convex",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "p", "shape": "convex",
        "points": [[0, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 1]]}]})",
     "bad.json: pieces[0] \"p\": points: the points must span a volume"},
    {"band upside down",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1],
        "bombBand": [1, -1]}]})",
     "bad.json: pieces[0] \"a\": bombBand: expected [min, max] with min <= max, found [1,-1]"},
    {"bad colour",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1],
        "color": "red"}]})",
     "bad.json: pieces[0] \"a\": color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found string \"red\""},
    // Limits: a level too big to simulate is refused at load.
    {"too many bodies",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "cubeWalls": [{"id": "w1", "rows": 100, "columns": 100, "cubeSize": 0.1}]})",
     "bad.json: the level holds 10001 bodies (pieces, wall cubes and rods), more than the 1000 a level may have"},
    {"too much volume",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [40, 40, 40]}]})",
     "bad.json: the pieces and wall cubes fill 64000 m3, more than the 2000 m3 a level may have"},
    {"a piece too large",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [80, 0.1, 0.1]}]})",
     "bad.json: pieces[0] \"a\": too large: a piece spans at most 50 m along each axis"},
    {"a piece far away",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1],
        "position": [0, 0, 1e6]}]})",
     "bad.json: pieces[0] \"a\": position: too far from the origin (a level stays within 100 m of the origin)"},
    {"a wall wider than the level",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "cubeWalls": [{"id": "w", "rows": 2, "columns": 30, "cubeSize": 1, "offsetMultiplier": 5}]})",
     "bad.json: cubeWalls[0] \"w\": too large: the wall spans"},
    {"duplicate id",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]},
        {"id": "a", "shape": "box", "size": [1, 1, 1]}]})",
     "bad.json: pieces[1] \"a\": id: used by an earlier entry"},
    {"rod to a missing piece",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "rods": [{"id": "r", "from": {"piece": "a"}, "to": {"piece": "ghost"}}]})",
     "bad.json: rods[0] \"r\": to.piece: no piece has the id \"ghost\""},
    {"solution on an unselectable piece",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1],
        "selectable": false}], "solution": [{"piece": "a", "height": 0}]})",
     "bad.json: solution[0]: piece: piece \"a\" cannot be selected"},
    {"solution longer than the stock",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "solution": [{"piece": "a", "height": 0}, {"piece": "a", "height": 0.5}]})",
     "bad.json: solution: places 2 bombs but bombStock is 1"},
    {"character without a position",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [{"facing": 10}]})",
     "bad.json: characters[0]: position: missing (required)"},
    {"character not an object",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [[0, 0, 0]]})",
     "bad.json: characters[0]: expected an object, found an array of 3"},
    {"character with an unknown skin",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [{"position": [0, 0, 0]}, {"position": [1, 0, 0], "skin": "Skin_Pirate"}]})",
     "bad.json: characters[1]: skin: unknown id \"Skin_Pirate\" (known: "},
    {"character facing as text",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [{"position": [0, 0, 0], "facing": "left"}]})",
     "bad.json: characters[0]: facing: expected a number"},
    {"character far away",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [{"position": [500, 0, 0]}]})",
     "bad.json: characters[0]: position: too far from the origin"},
    {"too many characters",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "characters": [{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},
          {"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},
          {"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},
          {"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},{"position": [0,0,0]},
          {"position": [0,0,0]},{"position": [0,0,0]}]})",
     "bad.json: characters: holds 21 characters, more than the 20 a level may have"},
    {"collectible of an unknown kind",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "collectibles": [{"position": [0, 1, 0], "kind": "gem"}]})",
     "bad.json: collectibles[0]: kind: expected \"coin\", found \"gem\""},
    {"collectible position of two numbers",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "collectibles": [{"position": [0, 1]}]})",
     "bad.json: collectibles[0]: position: expected an array of 3 numbers, found an array of 2"},
    {"tag not a string",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1], "tag": 3}]})",
     "bad.json: pieces[0] \"a\": tag: expected a string, found"},
    {"camera looking at itself",
     R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1]}],
        "cameras": {"won": {"position": [1, 2, 3], "lookAt": [1, 2, 3]}}})",
     "bad.json: cameras.won: lookAt: must differ from position"},
};

// Runs the whole table through the parser under one file name, "bad.json", which is why the
// expected fragments begin with it. A new kind of mistake needs a new row and no new code.
TEST(LevelFile, EveryMistakeIsNamedWithFileElementAndField) {
  for (const BadFile& row : kBadFiles) {
    // Without this label a failure would point at the same source line for whichever row caused
    // it.
    SCOPED_TRACE(row.what);
    auto parsed = ParseLevelFile(row.text, "bad.json");
    // An accepted file has no error to inspect, so this ends the test at that row and later rows
    // are not run.
    ASSERT_FALSE(parsed.IsOk());
    // A wrong message is recorded and the loop goes on to the next row. The full error is printed
    // so that the actual wording can be compared with the fragment.
    EXPECT_NE(parsed.Error().find(row.expected), std::string::npos) << parsed.Error();
  }
}

// A misspelt field must not make a level unloadable: the parse succeeds, the value is dropped and
// the log tells the writer of the level what happened.
TEST(LevelFile, AnUnknownFieldIsAWarningNamingTheNearestField) {
  // Created before the parse so that it exists when the warnings are logged.
  testsupport::LogLines log;
  auto parsed = ParseLevelFile(
      R"({"bombStock": 1, "targetHeight": 1, "pieces": [{"id": "a", "shape": "box", "size": [1, 1, 1],
          "bombband": [0, 1]}], "zzz": 1})",
      "typo.json");
  ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
  // Compared with a default-constructed piece instead of fixed numbers, so the check survives a
  // change of the default band. The [0, 1] given under the wrong name must not leak into it.
  EXPECT_EQ(parsed.Value().pieces[0].bombBand, PieceDescription{}.bombBand) << "the misspelt field is not read";
  // Field names are case-sensitive: "bombband" differs from "bombBand" by one capital and is still
  // unknown, but it is close enough to be suggested. The message carries the piece's index and id,
  // like the errors do.
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Warning,
                      {"typo.json: pieces[0] \"a\": bombband: unknown field, ignored (did you mean \"bombBand\"?)"}))
      << log.All();
  // A field at the top level has no element in front of it, so the message goes straight from the
  // file name to the field name.
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Warning, {"typo.json: zzz: unknown field, ignored"})) << log.All();
}

// The parser must not stop at the first mistake, or a level with three errors would take three
// attempts to correct. The text holds one mistake at the top level and one in each of two pieces.
TEST(LevelFile, ReportsAllProblemsOfAFileAtOnce) {
  auto parsed = ParseLevelFile(
      R"({"bombStock": "two", "targetHeight": 1, "pieces": [{"id": "a", "shape": "box"}, {"shape": "box",
          "size": [1, 1, 1]}]})",
      "many.json");
  ASSERT_FALSE(parsed.IsOk());
  // Refers to the text held by parsed, which stays alive to the end of the test.
  const std::string& error = parsed.Error();
  EXPECT_NE(error.find("many.json: bombStock: expected a whole number"), std::string::npos) << error;
  // The first piece has an id but no size, and a box requires one. The id is quoted after the
  // index.
  EXPECT_NE(error.find("many.json: pieces[0] \"a\": size: missing (required)"), std::string::npos) << error;
  // This piece lacks the id itself, so the message can name it by index alone: "pieces[1]" is
  // followed directly by a colon.
  EXPECT_NE(error.find("many.json: pieces[1]: id: missing (required)"), std::string::npos) << error;
}

// A failure to open the file comes back through the same result type as a parse error, so a caller
// handles both in one way.
TEST(LevelFile, AMissingFileIsAnErrorNamingIt) {
  auto loaded = LoadLevelFile(std::filesystem::path(TD_CONTENT_DIR) / "levels" / "no_such_level.json");
  ASSERT_FALSE(loaded.IsOk());
  // Looks for the file name alone, because the folder in front of it depends on where
  // TD_CONTENT_DIR points.
  EXPECT_NE(loaded.Error().find("no_such_level.json"), std::string::npos) << loaded.Error();
}

// Loads the real level files through the same path as above, so a rule tightened in the parser
// shows here when a shipped level breaks it.
TEST(LevelFile, ExampleLevelsOfTheContentFolderAreValid) {
  // Counts the files that were loaded, for the check after the loop.
  int checked = 0;
  // Looks at the levels folder itself and does not descend into subfolders. If the folder does not
  // exist, the iterator throws and the test fails.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TD_CONTENT_DIR) / "levels")) {
    // Other kinds of file may lie in the folder and are passed over without being counted.
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto loaded = LoadLevelFile(entry.path());
    // EXPECT lets the loop continue, so one run reports the broken levels together, each under its
    // file name.
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    ++checked;
  }
  // With no JSON files in the folder the loop would check nothing and pass; this makes that case
  // fail.
  EXPECT_GT(checked, 0);
}

}  // namespace
