// `tumbledown reminders` and `tumbledown notify KEY`.
#include "platform/notifications/reminder_schedule.h"
#include "services/notifications/recording_bus.h"
#include "services/notifications/reminder_tools.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace Tolvek;

// Calls the two command-line tools as functions, with output streams, clock, environment, bus
// address and the action that opens the game passed in, so exit codes and texts can be checked
// directly. The listing runs over a table of schedule files; the notify tests send to the recorder
// and read back what was shown. An answer has to be chosen before Notify(), because the tool gets
// it while it runs. Exit codes are 0 for success, 1 for a run that failed and 2 for arguments that
// cannot be used.
TEST(RemindersToolTest, ListsTheScheduleAndNamesABadFileWithoutChangingIt) {
  testsupport::TempFolder folder;
  const auto path = folder / "reminders.json";
  const std::string dir = folder.path().string();
  // `out` and `err` hold fragments that must occur in the output, in no checked order. The
  // malformed text is 15 characters long, so its error is placed at column 16, just past the end.
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    std::vector<std::string> args;
    int code;
    std::vector<std::string> out, err;
  } cases[] = {
      {"no file", "", {"--data-dir", dir}, 0, {"reminders: none scheduled"}, {}},
      {"two", "", {"--data-dir", dir}, 0,
       {"reminders: 2 in " + path.string(),
        "  H4Notif  2027-01-15 08:00:00 UTC (passed)  \"Come back!\" / \"Soon\"  kept here only (no session bus)  id 7",
        "  D2Notif  2027-01-17 04:00:00 UTC  \"t\" / \"x\"  timer tumbledown-reminder-8.timer  id 8"},
       {}},
      {"bad", R"({"reminders": [{"id": 0}]})", {"--data-dir", dir}, 1, {},
       {path.string() + ": reminders[0].id: expected an identifier from 1 to 2147483647, found number 0"}},
      {"malformed", "{\"reminders\": [", {"--data-dir", dir}, 1, {}, {path.string(), "line 1, column 16"}},
      {"bad option", "", {"--all"}, 2, {}, {"unexpected '--all'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's file; removing an absent one is no error.
    std::filesystem::remove(path);
    if (std::string_view(c.what) == "two") {
      ASSERT_TRUE(engine::WriteReminderSchedule(
          path, {{7, "H4Notif", "Come back!", "Soon", 1'800'000'000, ""},
                 {8, "D2Notif", "t", "x", 1'800'000'000 + 44 * 3600, "tumbledown-reminder-8.timer"}}));
    } else if (!c.file.empty()) {
      std::ofstream(path) << c.file;
    }
    std::ostringstream out, err;
    // The clock stands one hour after H4Notif's fire time, hence its "(passed)"; D2Notif, 44 hours
    // after H4Notif, is still 43 hours away.
    EXPECT_EQ(RunRemindersTool(c.args, out, err, 1'800'000'000 + 3600), c.code);
    for (const auto& line : c.out) EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
    for (const auto& line : c.err) EXPECT_NE(err.str().find(line), std::string::npos) << err.str();
    if (!c.file.empty()) {
      std::ifstream kept(path);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.file) << "listing never changes the file";
    }
  }
}

class NotifyToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bus = std::make_unique<bustest::PrivateBus>();
    if (m_bus->address.empty()) GTEST_SKIP() << "no private session bus for the notification service: " << m_bus->error;
    m_services = std::make_unique<bustest::RecordingServices>(m_bus->address);
    ASSERT_TRUE(m_services->ready());
  }
  // The recorder has its own thread and can answer while this call waits, so `opened` can be read
  // as soon as it returns.
  int Notify(std::vector<std::string> args) {
    NotifyEnvironment environment;
    environment.getenv = [this](const char* name) -> const char* {
      const auto found = variables.find(name);
      // As with the C getenv, an absent name gives null; the pointer refers into `variables`,
      // which must not change during the call.
      return found == variables.end() ? nullptr : found->second.c_str();
    };
    environment.busAddress = m_bus->address;
    environment.waitSeconds = 10;
    environment.openGame = [this](const std::string& key) {
      opened.push_back(key);
      return std::string();
    };
    return RunNotifyTool(args, environment, err);
  }
  std::map<std::string, std::string> variables;
  std::vector<std::string> opened;
  std::ostringstream err;
  std::unique_ptr<bustest::PrivateBus> m_bus;
  std::unique_ptr<bustest::RecordingServices> m_services;
};

TEST_F(NotifyToolTest, AClickedReminderOpensTheGameAndAClosedOneDoesNot) {
  variables = {{"TUMBLEDOWN_REMINDER_TITLE", "We miss you 🥺"}, {"TUMBLEDOWN_REMINDER_TEXT", "Come and play! 🎮"}};
  m_services->SetAnswer(bustest::RecordingServices::Answer::Click);
  EXPECT_EQ(Notify({"D2Notif"}), 0) << err.str();
  EXPECT_EQ(opened, std::vector<std::string>{"D2Notif"});
  m_services->SetAnswer(bustest::RecordingServices::Answer::Close);
  EXPECT_EQ(Notify({"D2Notif"}), 0) << err.str();
  EXPECT_EQ(opened.size(), 1u) << "closing the reminder does not start the game";

  const auto shown = m_services->Notifications();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].appName, "Tumbledown");
  EXPECT_EQ(shown[0].title, "We miss you 🥺");
  EXPECT_EQ(shown[0].body, "Come and play! 🎮");
  // Actions are a flat list of key and label pairs, so one action takes two entries.
  ASSERT_GE(shown[0].actions.size(), 2u);
  EXPECT_EQ(shown[0].actions[0], "default") << "a click on the reminder itself is the action";
}

// No variables are set, so the texts come from the game's own for this key. The recorder closes by
// default, which lets the tool finish.
TEST_F(NotifyToolTest, RunByHandAReminderOfTheGameShowsItsOwnTexts) {
  EXPECT_EQ(Notify({"H4Notif"}), 0) << err.str();
  const auto shown = m_services->Notifications();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Come back!");
  EXPECT_EQ(shown[0].body, "There's so much to do! 😀");
}

// NoSuchReminder is a well-formed key and fails only for want of texts, since no variables are
// set. Two valid keys at once are refused as well.
TEST_F(NotifyToolTest, BadKeysAndUnknownTextsShowNothing) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {""}, {"H4Notif;reboot"}, {"$(id)"}, {"../x"}, {"H4Notif", "D2Notif"}, {"NoSuchReminder"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(Notify(args), 2);
  }
  EXPECT_TRUE(m_services->Notifications().empty());
  EXPECT_TRUE(opened.empty());
}

// H4Notif has texts of its own, so the missing bus alone causes the failure: code 1, not the 2 of
// a bad argument.
TEST(NotifyToolNoBusTest, NoNotificationServiceIsAFailureNamingTheReason) {
  testsupport::TempFolder folder;
  NotifyEnvironment environment;
  environment.busAddress = "unix:path=" + (folder / "none").string();
  bool opened = false;
  environment.openGame = [&](const std::string&) {
    opened = true;
    return std::string();
  };
  std::ostringstream err;
  EXPECT_EQ(RunNotifyTool({"H4Notif"}, environment, err), 1);
  EXPECT_NE(err.str().find("no user session bus answers"), std::string::npos) << err.str();
  EXPECT_FALSE(opened);
}

}  // namespace
