// UI test scripts as read from a file: every step form, comments and quotes, and the message a bad
// line gets (file, line, problem).
#include "app/script/script.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Tolvek;

// Feeds script text to ParseScript, or a file to LoadScript, and checks the two halves of what
// comes back: an error string and a list of steps. A good script leaves the error empty and gives
// one step per command line, with the fields that its kind uses filled in; a bad one gives an
// error that starts with the file name. The second argument of ParseScript is just the name to put
// in such messages. KeyFromName, which turns a key word into a key code, is tested on its own at
// the end.
TEST(ScriptParser, ReadsEveryStepFormWithItsArguments) {
  const auto parsed = ParseScript(
      "# the menu, then a level\n"
      "\n"
      "tap startBtn\n"
      "tap-any noAdsBtn \"LEVEL 2\"   # settings decide which shows\n"
      "key Escape\n"
      "drag 100 1500 900 1500\n"
      "drag 0 0 1080 1920 1.5\n"
      "wait 2.5\n"
      "wait-for GamePanel\n"
      "wait-for LosePopup 12\n"
      "place-bombs\n"
      "place-bombs none\n"
      "place-bombs losing\n"
      "expect-text LEVEL COMPLETE!\n"
      "expect-text \"#1 of 3\"\n"
      "expect-currency Coin > 10\r\n"
      "screenshot \"shots/menu 1.png\"\n"
      "expect-equipped CHARACTER_SKIN Skin_Ninja\n"
      "expect-equipped HAIRCUT not Hair_ShortCrop\n"
      "expect-upgrade Upgrade2 > 3\n"
      "tap Upgrade1/classicBtn\n"
      "expect-none EditorInterstitial 3\n"
      "expect-none LosePopup\n"
      "set-slider musicSlider 0.3\n"
      "set-slider \"sfx slider\" 1\n"
      "expect-switch vibrationElement off\n"
      "expect-switch fpsCounterElement on\n",
      "menu.td");
  ASSERT_EQ(parsed.error, "");
  // Must stay an ASSERT: the checks below index from s[0] to s[24], so a shorter list would be
  // read past its end.
  ASSERT_EQ(parsed.steps.size(), 25u);
  const auto& s = parsed.steps;

  EXPECT_EQ(s[0].kind, StepKind::Tap);
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[0].names, std::vector<std::string>{"startBtn"});
  EXPECT_EQ(s[0].seconds, kTapTimeoutSeconds);

  EXPECT_EQ(s[1].kind, StepKind::TapAny);
  // Quotes hold a name with a space together, so LEVEL 2 is one name and not two. The quote marks
  // are gone from the name but stay in source.
  EXPECT_EQ(s[1].names, (std::vector<std::string>{"noAdsBtn", "LEVEL 2"}));
  EXPECT_EQ(s[1].source, "tap-any noAdsBtn \"LEVEL 2\"") << "the log shows the step without its comment";

  EXPECT_EQ(s[2].kind, StepKind::Key);
  EXPECT_EQ(s[2].key, engine::KeyCode::Escape) << "key names ignore case";

  EXPECT_EQ(s[3].kind, StepKind::Drag);
  EXPECT_EQ(s[3].from, glm::vec2(100.0f, 1500.0f));
  EXPECT_EQ(s[3].to, glm::vec2(900.0f, 1500.0f));
  // Four numbers leave the duration at its default, and the fifth number of the next drag replaces
  // it with 1.5. That drag also runs from 0 0 to 1080 1920, which shows that both ends of the
  // coordinate ranges are allowed.
  EXPECT_EQ(s[3].seconds, kDragSeconds);
  EXPECT_EQ(s[4].seconds, 1.5f);

  EXPECT_EQ(s[5].kind, StepKind::Wait);
  EXPECT_FLOAT_EQ(s[5].seconds, 2.5f);

  EXPECT_EQ(s[6].kind, StepKind::WaitFor);
  EXPECT_EQ(s[6].names, std::vector<std::string>{"GamePanel"});
  EXPECT_EQ(s[6].seconds, kWaitForTimeoutSeconds);
  EXPECT_EQ(s[7].seconds, 12.0f);

  EXPECT_EQ(s[8].kind, StepKind::PlaceBombs);
  // The flags none and losing are separate, and a bare place-bombs leaves both false. Checking
  // both on all three steps catches a word that sets the wrong flag or a flag carried over from
  // the step before.
  EXPECT_FALSE(s[8].none);
  EXPECT_FALSE(s[8].losing);
  EXPECT_TRUE(s[9].none);
  EXPECT_FALSE(s[9].losing);
  EXPECT_TRUE(s[10].losing);
  EXPECT_FALSE(s[10].none);

  EXPECT_EQ(s[11].kind, StepKind::ExpectText);
  EXPECT_EQ(s[11].text, "LEVEL COMPLETE!") << "expect-text takes the rest of the line";
  EXPECT_EQ(s[12].text, "#1 of 3") << "a # inside quotes is text";

  EXPECT_EQ(s[13].kind, StepKind::ExpectCurrency);
  EXPECT_EQ(s[13].names, std::vector<std::string>{"Coin"});
  EXPECT_EQ(s[13].op, '>');
  // This script line ends in \r\n, unlike the others. The amount still reads as 10, so the
  // carriage return is not taken as part of the last word; with it attached, the word would not be
  // a whole number.
  EXPECT_EQ(s[13].amount, 10u);

  EXPECT_EQ(s[14].kind, StepKind::Screenshot);
  EXPECT_EQ(s[14].text, "shots/menu 1.png");
  EXPECT_EQ(s[14].line, 17);

  EXPECT_EQ(s[15].kind, StepKind::ExpectEquipped);
  EXPECT_EQ(s[15].names, (std::vector<std::string>{"CHARACTER_SKIN", "Skin_Ninja"}));
  // Without the word not, the operator is '='. The word itself is not kept as a name: HAIRCUT not
  // Hair_ShortCrop gives two names and the operator '!'.
  EXPECT_EQ(s[15].op, '=');
  EXPECT_EQ(s[16].names, (std::vector<std::string>{"HAIRCUT", "Hair_ShortCrop"}));
  EXPECT_EQ(s[16].op, '!') << "not: anything but the item";

  EXPECT_EQ(s[17].kind, StepKind::ExpectUpgrade);
  EXPECT_EQ(s[17].names, std::vector<std::string>{"Upgrade2"});
  EXPECT_EQ(s[17].op, '>');
  EXPECT_EQ(s[17].amount, 3u);

  EXPECT_EQ(s[18].names, std::vector<std::string>{"Upgrade1/classicBtn"}) << "a path is one name; the tap reads it";

  EXPECT_EQ(s[19].kind, StepKind::ExpectNone);
  EXPECT_EQ(s[19].names, std::vector<std::string>{"EditorInterstitial"});
  EXPECT_EQ(s[19].seconds, 3.0f);
  EXPECT_EQ(s[20].seconds, 0.0f) << "without SECONDS: this frame only";

  EXPECT_EQ(s[21].kind, StepKind::SetSlider);
  EXPECT_EQ(s[21].names, std::vector<std::string>{"musicSlider"});
  // Compared with a tolerance of a few float steps, since 0.3 has no exact binary form. The slider
  // position goes into value, a float, and not into amount, which holds whole numbers.
  EXPECT_FLOAT_EQ(s[21].value, 0.3f);
  EXPECT_EQ(s[21].seconds, kTapTimeoutSeconds) << "it waits for the slider as a tap waits for its button";
  EXPECT_EQ(s[22].names, std::vector<std::string>{"sfx slider"});
  EXPECT_FLOAT_EQ(s[22].value, 1.0f);

  EXPECT_EQ(s[23].kind, StepKind::ExpectSwitch);
  EXPECT_EQ(s[23].names, std::vector<std::string>{"vibrationElement"});
  // expect-switch stores its state in the same flag that place-bombs uses for its word none: true
  // means off and false means on. Code that reads the step has to turn it round.
  EXPECT_TRUE(s[23].none) << "off";
  EXPECT_FALSE(s[24].none);
}

TEST(ScriptParser, ABadLineIsReportedWithTheFileTheLineAndTheProblem) {
  struct Case {
    const char* line;
    const char* message;  // what follows "bad.td:2: "
  };
  // An entry may stop before the end of the message, because only the start is compared: the one
  // for "key esc" breaks off inside the list of known keys. The first entry spells out the whole
  // list of step names, so a step added to that list has to be added here too. "nan" is expected
  // to fail as not a number and not as out of range, since a NaN compares false with both limits.
  const Case cases[] = {
      {"tapp PLAY", "unknown step \"tapp\" (known: tap, tap-any, key, drag, set-slider, wait, wait-for, expect-none, "
                    "place-bombs, expect-text, expect-currency, expect-bar, expect-saved, remember, expect-equipped, "
                    "expect-upgrade, expect-switch, screenshot, ad, store)"},
      {"set-slider musicSlider", "set-slider needs a slider name and a VALUE from 0 to 1"},
      {"set-slider 0.5", "set-slider needs a slider name and a VALUE from 0 to 1"},
      {"set-slider musicSlider loud", "set-slider: VALUE \"loud\" is not a number"},
      {"set-slider musicSlider 1.2", "set-slider: VALUE 1.2 is outside 0 to 1"},
      {"set-slider musicSlider -0.1", "set-slider: VALUE -0.1 is outside 0 to 1"},
      {"set-slider \"\" 0.5", "set-slider: the slider name is empty"},
      {"expect-switch vibrationElement", "expect-switch needs a switch row's name and on or off"},
      {"expect-switch vibrationElement yes", "expect-switch needs a switch row's name and on or off"},
      {"expect-equipped HAIRCUT", "expect-equipped needs TYPE ITEM or TYPE not ITEM"},
      {"expect-equipped HAT Hair_Afro", "expect-equipped: \"HAT\" is not a content type (CHARACTER_SKIN, HAIRCUT, ACCESSORIES)"},
      {"expect-upgrade Upgrade0 1", "expect-upgrade needs UPGRADE OP N (UPGRADE such as Upgrade0, OP one of = > <)"},
      {"expect-upgrade Upgrade9 = 1", "expect-upgrade: \"Upgrade9\" is not an upgrade (Upgrade0, Upgrade1, Upgrade2)"},
      {"expect-upgrade Upgrade0 >= 1", "expect-upgrade: the operator must be one of = > < (not \">=\")"},
      {"expect-upgrade Upgrade0 = +1", "expect-upgrade: \"+1\" is not a whole number of 0 or more"},
      {"expect-none", "expect-none needs a panel, popup or ad class and optionally SECONDS"},
      {"expect-none 2Popup", "expect-none: \"2Popup\" is not a class name such as EditorInterstitial"},
      {"expect-none LosePopup soon", "expect-none: SECONDS \"soon\" is not a number"},
      {"ad", "ad needs \"finish\" or \"close\""},
      {"ad skip", "ad needs \"finish\" or \"close\""},
      {"store refund", "store needs \"fail\" or \"cancel\""},
      {"store fail now", "store needs \"fail\" or \"cancel\""},
      {"tap", "tap needs one button name (put a name with spaces in double quotes)"},
      {"tap LEVEL 2", "tap needs one button name (put a name with spaces in double quotes)"},
      {"tap \"\"", "tap: the button name is empty"},
      {"tap \"PLAY", "a double quote is not closed"},
      {"tap-any", "tap-any needs at least one button name"},
      {"key", "key needs one key name"},
      {"key esc", "key: unknown key \"esc\" (known: escape, back, space,"},
      {"key f13", "key: unknown key \"f13\""},
      {"drag 1 2 3", "drag needs X1 Y1 X2 Y2 and optionally SECONDS"},
      {"drag 1 2 3 4 5 6", "drag needs X1 Y1 X2 Y2 and optionally SECONDS"},
      {"drag 1 two 3 4", "drag: Y1 \"two\" is not a number"},
      {"drag 1200 2 3 4", "drag: X1 1200 is outside 0 to 1080"},
      {"drag 1 2 3 -4", "drag: Y2 -4 is outside 0 to 1920"},
      {"drag 1 2 3 4 0", "drag: SECONDS 0 is outside 0.02 to 60"},
      {"drag 1 2 3 nan", "drag: Y2 \"nan\" is not a number"},
      {"wait", "wait needs SECONDS"},
      {"wait soon", "wait: SECONDS \"soon\" is not a number"},
      {"wait -1", "wait: SECONDS -1 is outside 0 to 3600"},
      {"wait 1 2", "wait needs SECONDS"},
      {"wait-for", "wait-for needs a panel or popup class and optionally TIMEOUT"},
      {"wait-for Main-Panel", "wait-for: \"Main-Panel\" is not a class name such as MainPanel"},
      {"wait-for MainPanel later", "wait-for: TIMEOUT \"later\" is not a number"},
      {"place-bombs all", "place-bombs takes nothing, \"none\" or \"losing\""},
      {"expect-text", "expect-text needs the text to look for"},
      {"expect-text   # only a comment", "expect-text needs the text to look for"},
      {"expect-currency Coin", "expect-currency needs NAME OP N (OP one of = > <)"},
      {"expect-currency Coin >= 3", "expect-currency: the operator must be one of = > < (not \">=\")"},
      {"expect-currency Coin = -3", "expect-currency: \"-3\" is not a whole number of 0 or more (or +N after remember)"},
      {"expect-currency Coin = 1.5", "expect-currency: \"1.5\" is not a whole number of 0 or more (or +N after remember)"},
      {"expect-currency Coin = 99999999999999999999999",
       "expect-currency: \"99999999999999999999999\" is not a whole number of 0 or more (or +N after remember)"},
      {"screenshot", "screenshot needs one file name (in double quotes if it has spaces)"},
      {"screenshot a b.png", "screenshot needs one file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ParseScript(std::string("wait 1\n") + c.line + "\nwait 1\n", "bad.td");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // full error is printed when it differs.
    EXPECT_EQ(parsed.error.rfind(std::string("bad.td:2: ") + c.message, 0), 0u) << parsed.error;
    EXPECT_TRUE(parsed.steps.empty()) << "a bad script gives no steps to run";
  }
}

TEST(ScriptParser, AFileWithoutStepsOrThatCannotBeReadIsAnError) {
  // Comments, empty lines and lines of spaces give no steps. The fault then belongs to the file as
  // a whole, so the message carries no line number.
  EXPECT_EQ(ParseScript("# nothing here\n\n   \n", "empty.td").error, "empty.td: the script has no steps");
  EXPECT_EQ(ParseScript("", "empty.td").error, "empty.td: the script has no steps");
  // The length 11 is needed because a string built from the bare literal would end at the NUL. It
  // counts seven characters for "wait 1" with its newline and four for the second line, NUL
  // included; change the text and the count must follow.
  EXPECT_EQ(ParseScript(std::string("wait 1\nta\0p", 11), "nul.td").error,
            "nul.td:2: the line holds a NUL byte (is this a text file?)");

  testsupport::TempFolder folder;
  const auto missing = LoadScript(folder.File("missing.td"));
  // Only the part up to "cannot be read: " is fixed here. The reason after it is left open, so the
  // test does not depend on its wording.
  EXPECT_EQ(missing.error.rfind(folder.File("missing.td") + ": cannot be read: ", 0), 0u) << missing.error;

  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before LoadScript opens it.
  std::ofstream(folder.File("ok.td")) << "wait 1\nwait-for MainPanel 3\n";
  const auto loaded = LoadScript(folder.File("ok.td"));
  ASSERT_EQ(loaded.error, "");
  ASSERT_EQ(loaded.steps.size(), 2u);
  EXPECT_EQ(loaded.steps[1].line, 2);
}

TEST(ScriptParser, KeyNames) {
  struct Case {
    const char* name;
    engine::KeyCode key;
  };
  // BACK and Z show that case does not matter, and 7 maps to the digit key Alpha7. The last row
  // holds words that are no key: f0 lies below the function keys, ab is longer than one letter,
  // and the empty name must give None too.
  const Case cases[] = {
      {"escape", engine::KeyCode::Escape}, {"BACK", engine::KeyCode::Back},   {"space", engine::KeyCode::Space},
      {"enter", engine::KeyCode::Return},  {"left", engine::KeyCode::LeftArrow}, {"a", engine::KeyCode::A},
      {"Z", engine::KeyCode::Z},           {"7", engine::KeyCode::Alpha7},    {"f12", engine::KeyCode::F12},
      {"f0", engine::KeyCode::None},       {"ab", engine::KeyCode::None},     {"", engine::KeyCode::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyFromName(c.name), c.key);
  }
}

}  // namespace
