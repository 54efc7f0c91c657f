// Command-line parsing: accepted forms and the errors a player sees.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// The first result serves as the plain run throughout: later lines come back to it to check that
// options which were not given keep their defaults.
TEST(CommandLineTest, AcceptsTheDocumentedForms) {
  auto result = Tolvek::ParseCommandLine({"--headless", "--frames", "600", "--data-dir", "/tmp/x", "--autoplay", "3"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_TRUE(result.options.headless);
  EXPECT_EQ(result.options.frames, 600);
  EXPECT_EQ(result.options.autoplay, 3);
  EXPECT_EQ(result.options.dataDir, "/tmp/x");
  EXPECT_FALSE(result.options.autoplayLoseFirst);
  // The flag is accepted here because --autoplay comes with it; the table of errors below holds
  // the same flag without it.
  auto loseFirst = Tolvek::ParseCommandLine({"--headless", "--autoplay", "15", "--autoplay-lose-first"});
  ASSERT_TRUE(loseFirst.error.empty()) << loseFirst.error;
  EXPECT_TRUE(loseFirst.options.autoplayLoseFirst);
  EXPECT_FALSE(result.options.autoplaySpend);

  auto spend = Tolvek::ParseCommandLine({"--headless", "--autoplay", "5", "--autoplay-spend"});
  ASSERT_TRUE(spend.error.empty()) << spend.error;
  EXPECT_TRUE(spend.options.autoplaySpend);

  // The script option stands first and --headless after it, so the order of the options does not
  // matter here.
  auto script = Tolvek::ParseCommandLine({"--script", "menu.td", "--headless", "--data-dir", "/tmp/y", "--seed", "7"});
  ASSERT_TRUE(script.error.empty()) << script.error;
  EXPECT_EQ(script.options.script, "menu.td");
  EXPECT_TRUE(script.options.headless);
  EXPECT_EQ(script.options.seed, 7);
  EXPECT_FALSE(result.options.seed.has_value()) << "the clock's seed unless asked";

  auto landscape = Tolvek::ParseCommandLine({"--window", "1920x1080", "--screenshot", "wide.png"});
  ASSERT_TRUE(landscape.error.empty()) << landscape.error;
  // The text is split at the x into width and height, in that order.
  EXPECT_EQ(landscape.options.window, (std::pair{1920, 1080}));

  // The first word chooses a tool and is dropped from the list that the tool receives: save,
  // check, f.sav leaves check and f.sav.
  auto save = Tolvek::ParseCommandLine({"save", "check", "f.sav"});
  ASSERT_TRUE(save.options.saveTool);
  EXPECT_EQ(*save.options.saveTool, (std::vector<std::string>{"check", "f.sav"}));

  // The other commands take the words after their own, untouched by the game's options.
  auto analytics = Tolvek::ParseCommandLine({"analytics", "report", "--data-dir", "d"});
  ASSERT_TRUE(analytics.options.analyticsTool);
  EXPECT_EQ(*analytics.options.analyticsTool, (std::vector<std::string>{"report", "--data-dir", "d"}));
  auto reminders = Tolvek::ParseCommandLine({"reminders", "--data-dir", "d"});
  ASSERT_TRUE(reminders.options.remindersTool);
  // The --data-dir after the command's name belongs to the tool, so the game's own option stays
  // empty.
  EXPECT_FALSE(reminders.options.dataDir);
  auto notify = Tolvek::ParseCommandLine({"notify", "H4Notif"});
  ASSERT_TRUE(notify.options.notifyTool);
  EXPECT_EQ(*notify.options.notifyTool, std::vector<std::string>{"H4Notif"});
  // Choosing one tool leaves the others unset, which lets a caller test them one after another.
  EXPECT_FALSE(notify.options.analyticsTool || notify.options.saveTool);
}

TEST(CommandLineTest, RejectsBadInputWithAMessageNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // The rows cover missing values, malformed values, unknown names and options that do not go
  // together. A number must be whole from end to end, so 12x is refused and not read as 12. Frames
  // refuse a minus sign, and a seed starts at 1, so 0 is refused. A missing seed or window size is
  // reported as an empty value between quotes, while --frames, --data-dir and --script say what
  // they need.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a number"},
      {{"--frames", "ten"}, "--frames: 'ten' is not a whole number"},
      {{"--frames", "-4"}, "--frames: '-4' is not a whole number"},
      {{"--frames", "12x"}, "--frames: '12x' is not a whole number"},
      {{"--demo", "sky"}, "--demo: unknown demo 'sky'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--autoplay", "2"}, "--autoplay needs --headless"},
      {{"--headless", "--autoplay-lose-first"}, "--autoplay-lose-first needs --autoplay N"},
      {{"--headless", "--autoplay-spend"}, "--autoplay-spend goes with --autoplay N"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--seed", "0"}, "--seed: '0' is not a whole number above 0"},
      {{"--seed", "x"}, "--seed: 'x' is not a whole number above 0"},
      {{"--seed"}, "--seed: '' is not a whole number above 0"},
      {{"--script"}, "--script needs a value"},
      {{"--window", "1920"}, "--window: '1920' is not a size"},
      {{"--window", "10x10"}, "--window: '10x10' is not a size"},
      {{"--window"}, "--window: '' is not a size"},
      {{"--headless", "--window", "540x960"}, "--window needs a window"},
      {{"--script", "a.td", "--headless", "--autoplay", "2"}, "--script plays the game: not with --autoplay"},
      {{"--script", "a.td", "--screenshot", "a.png"}, "--script takes its pictures with screenshot steps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto result = Tolvek::ParseCommandLine(c.args);
    // Looks for the expected text anywhere in the message, so words around it may change freely.
    // An empty error fails too, since none of the expected texts is empty.
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
  }
}

}  // namespace
