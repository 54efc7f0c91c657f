// The reminders from the game's start to what is scheduled on the desktop, through both desktop
// layers: systemd user timers on a private session bus (a recording service stands in for systemd
// and the notification service), and the schedule file alone where no bus answers.
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/notifications/desktop_reminders.h"
#include "platform/notifications/reminder_schedule.h"
#include "platform/scene/headless_driver.h"
#include "platform/scene/scene.h"
#include "services/notifications/desktop_local_notification_system.h"
#include "services/notifications/local_notification_manager.h"
#include "services/notifications/recording_bus.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace Tolvek;
using namespace std::chrono_literals;
using bustest::PrivateBus;
using bustest::RecordingServices;

// Starts the game's notification manager in a headless scene, reads back what reached the desktop
// side and compares it with fire times computed from the start. StartRun() hands config, saved
// data, clock and system factory to the manager; Scheduled() then collects the result and checks
// it against the saved map. A second StartRun() rebuilds the driver and the static state but keeps
// the folder, the saved data and the bus, so it meets the first run's leftovers. The later suites
// drive engine::DesktopReminders directly.
constexpr const char* kGame = "/opt/tumbledown/tumbledown";
const NotificationTime kFirstStart{std::chrono::seconds(1'800'000'000)};

enum class Layer { SessionBus, FileOnly };
void PrintTo(Layer layer, std::ostream* out) { *out << (layer == Layer::SessionBus ? "SessionBus" : "FileOnly"); }

// Fire times are compared as text. The raw tick count goes to a function that takes seconds, so
// NotificationTime has to tick in seconds: kFirstStart gives "2027-01-15 08:00:00 UTC".
std::string At(NotificationTime time) { return engine::FormatUtcTime(time.time_since_epoch().count()); }

class RemindersTest : public ::testing::TestWithParam<Layer> {
 protected:
  // A daemon that could not be started skips the SessionBus half; a daemon without a working
  // recorder fails it. Both macros return at once and keep the test body from running, while
  // TearDown() still runs, so it has to cope with members not set yet.
  void SetUp() override {
    if (GetParam() == Layer::SessionBus) {
      m_bus = std::make_unique<PrivateBus>();
      if (m_bus->address.empty()) GTEST_SKIP() << "no private session bus for the timer layer: " << m_bus->error;
      m_services = std::make_unique<RecordingServices>(m_bus->address);
      ASSERT_TRUE(m_services->ready());
    }
    GameDatas::ResetClassWideState();
    config.application.enableNofications = true;
  }
  // The driver goes first because its scene holds the manager component, which uses the static
  // state reset afterwards. Without these resets one test's run would leak into the next in the
  // same process.
  void TearDown() override {
    m_driver.reset();
    LocalNotificationManager::ResetRunState();
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
  }

  // One start of the game at `at`: the run's state from scratch, the manager in a scene, the
  // configuration initialised, frames until the layer's start is done.
  void StartRun(NotificationTime at) {
    m_driver.reset();
    now = at;
    LocalNotificationManager::ResetRunState();
    GameConfig::ResetClassWideState();
    // `datas` and `folder` are left as they are: they play the save file and the data folder that
    // survive between two starts.
    LocalNotificationServices services;
    services.config = &config;
    services.datas = &datas;
    // Reads the member at each call, so a test moves the clock after the start by assigning `now`.
    services.now = [this] { return now; };
    services.requestSave = [this] { ++saveRequests; };
    services.createSystem = [this]() -> std::unique_ptr<ALocalNotificationSystem> {
      engine::DesktopRemindersOptions options;
      options.dataFolder = folder.path();
      options.executable = kGame;
      options.useSessionBus = GetParam() == Layer::SessionBus;
      options.busAddress = m_bus ? m_bus->address : "";
      return std::make_unique<DesktopLocalNotificationSystem>(std::move(options));
    };
    LocalNotificationManager::Connect(std::move(services));
    m_driver = std::make_unique<engine::HeadlessDriver>();
    auto& scene = m_driver->runtime().LoadEmptyScene("Reminders");
    scene.CreateNode("LocalNotificationManager")->AddComponent<LocalNotificationManager>();
    // This frame runs while the configuration is not yet initialised; the three after Initialize()
    // let the manager finish its start.
    m_driver->RunFrame();
    config.Initialize();
    m_driver->RunFrames(3);
    ASSERT_TRUE(LocalNotificationManager::isInit());
  }

  // What the desktop will show, key -> fire time: the recording systemd's timers for the bus
  // layer, the schedule file for the other. Each must match the saved map's identifiers.
  std::map<std::string, std::string> Scheduled() {
    // A function that returns a value cannot use ASSERT_ macros, so the checks here are EXPECT_
    // with guards that keep bad data from being read.
    std::map<std::string, std::string> scheduled;
    auto& map = datas.localNotifications();
    if (GetParam() == Layer::SessionBus) {
      for (const auto& [name, timer] : m_services->ActiveTimers()) {
        EXPECT_EQ(timer.argv.size(), 3u) << name;
        if (timer.argv.size() != 3) continue;
        const std::string& key = timer.argv[2];
        scheduled[key] = timer.calendar;
        const int32_t* id = map.Find(key);
        // Find() gives a pointer that is null for an absent key. Building the timer name from the
        // saved number shows that a later cancel by that number would reach this timer.
        EXPECT_TRUE(id && name == engine::DesktopReminders::TimerName(*id)) << name << " is not in the saved map";
      }
    } else {
      auto file = engine::ReadReminderSchedule(folder / engine::kReminderScheduleName);
      EXPECT_TRUE(file) << file.Error();
      for (const auto& reminder : file ? file.Value() : std::vector<engine::ReminderRecord>{}) {
        EXPECT_TRUE(reminder.timer.empty());
        scheduled[reminder.key] = engine::FormatUtcTime(reminder.fireTime);
        const int32_t* id = map.Find(reminder.key);
        EXPECT_TRUE(id && *id == reminder.id) << reminder.key << " is not in the saved map";
      }
    }
    // The loops show that whatever is scheduled is in the map; equal sizes then rule out map
    // entries with nothing behind them.
    EXPECT_EQ(map.Count(), scheduled.size()) << "the saved map holds exactly what is scheduled";
    return scheduled;
  }

  // Delays of 4, 48 and 96 hours. From kFirstStart they give 12:00 on 15 January 2027, then 08:00
  // on the 17th and on the 19th.
  static std::map<std::string, std::string> ThreeFrom(NotificationTime start) {
    return {{"H4Notif", At(start + 4h)}, {"D2Notif", At(start + 48h)}, {"D4Notif", At(start + 96h)}};
  }

  // With false, the saved map is emptied between the runs while timers and schedule file stay, so
  // the second start has no identifiers to cancel by and must replace by key.
  void TwoStartsOneHourApart(bool saveReachedTheDisk) {
    StartRun(kFirstStart);
    EXPECT_EQ(Scheduled(), ThreeFrom(kFirstStart));
    if (!saveReachedTheDisk) datas.SetLocalNotifications({});
    StartRun(kFirstStart + 1h);
    EXPECT_EQ(Scheduled(), ThreeFrom(kFirstStart + 1h));
    if (m_services) {
      EXPECT_EQ(m_services->ActiveTimers().size(), 3u);
      EXPECT_TRUE(m_services->Notifications().empty()) << "scheduling shows nothing";
    }
  }

  testsupport::TempFolder folder;
  GameConfig config;
  GameDatas datas;
  NotificationTime now = kFirstStart;
  int saveRequests = 0;
  // Declared before the recorder and the driver: members are destroyed in reverse order, so the
  // daemon outlives what connects to it.
  std::unique_ptr<PrivateBus> m_bus;
  std::unique_ptr<RecordingServices> m_services;
  std::unique_ptr<engine::HeadlessDriver> m_driver;
};

TEST_P(RemindersTest, TwoStartsOneHourApartLeaveOneSetOfThreeTimedFromTheSecond) { TwoStartsOneHourApart(true); }

TEST_P(RemindersTest, ASecondStartWhoseSavedMapWasLostStillLeavesOneSet) {
  // Killed before the map reached the save file: the same keys replace the same timers.
  TwoStartsOneHourApart(false);
}

// No frame is run between a switch and its check, so SetEnableNotifications() has to reach the
// manager and the desktop within the call.
TEST_P(RemindersTest, SwitchingOffCancelsAllAndEmptiesTheMapAndOnAgainSchedulesNothingNew) {
  StartRun(kFirstStart);
  ASSERT_EQ(Scheduled().size(), 3u);
  saveRequests = 0;
  datas.SetEnableNotifications(false);
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_TRUE(datas.localNotifications().empty());
  EXPECT_GT(saveRequests, 0) << "the emptied map is saved";
  datas.SetEnableNotifications(true);
  EXPECT_TRUE(Scheduled().empty()) << "the three are planned for this run and nothing waits";
  EXPECT_EQ(LocalNotificationManager::queuedCount(), 0u);
}

// The times are fixed at the start, not when the setting comes on: switched on at 08:30, H4Notif
// still fires at 12:00 and not at 12:30.
TEST_P(RemindersTest, OffAtTheStartThenOnLaterSchedulesTheThreeWithTheStartsTimes) {
  datas.SetEnableNotifications(false);
  StartRun(kFirstStart);
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_EQ(LocalNotificationManager::queuedCount(), 3u);
  now = kFirstStart + 30min;
  datas.SetEnableNotifications(true);
  EXPECT_EQ(Scheduled(), ThreeFrom(kFirstStart));
  EXPECT_EQ(LocalNotificationManager::queuedCount(), 0u);
}

// At 13:00 H4Notif's 12:00 is past, while the reminders due after 48 and 96 hours are still ahead
// and get scheduled.
TEST_P(RemindersTest, AWaitingReminderWhoseTimeHasPassedIsDropped) {
  datas.SetEnableNotifications(false);
  StartRun(kFirstStart);
  now = kFirstStart + 5h;  // past the 4-hour reminder
  datas.SetEnableNotifications(true);
  const auto scheduled = Scheduled();
  EXPECT_EQ(scheduled.count("H4Notif"), 0u);
  EXPECT_EQ(scheduled.size(), 2u);
}

// Wired by hand because StartRun() asserts isInit(), which has to stay false here. The factory
// only counts: with the feature off the manager must not even ask for a desktop system.
TEST_P(RemindersTest, FeatureOffInTheConfigurationSchedulesNothing) {
  config.application.enableNofications = false;
  m_driver = std::make_unique<engine::HeadlessDriver>();
  LocalNotificationServices services;
  services.config = &config;
  services.datas = &datas;
  int created = 0;
  services.createSystem = [&]() -> std::unique_ptr<ALocalNotificationSystem> {
    ++created;
    return nullptr;
  };
  LocalNotificationManager::Connect(std::move(services));
  m_driver->runtime().LoadEmptyScene("Reminders").CreateNode("M")->AddComponent<LocalNotificationManager>();
  m_driver->RunFrame();
  config.Initialize();
  m_driver->RunFrames(3);
  EXPECT_EQ(created, 0);
  EXPECT_FALSE(LocalNotificationManager::isInit());
  EXPECT_TRUE(datas.localNotifications().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLayers, RemindersTest, ::testing::Values(Layer::SessionBus, Layer::FileOnly),
                         [](const auto& info) { return info.param == Layer::SessionBus ? "SessionBus" : "FileOnly"; });

// --- the timer layer itself

class TimerLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bus = std::make_unique<PrivateBus>();
    if (m_bus->address.empty()) GTEST_SKIP() << "no private session bus for the timer layer: " << m_bus->error;
    m_services = std::make_unique<RecordingServices>(m_bus->address);
    ASSERT_TRUE(m_services->ready());
  }
  engine::DesktopRemindersOptions Options() const {
    engine::DesktopRemindersOptions options;
    options.dataFolder = folder.path();
    options.executable = kGame;
    options.busAddress = m_bus->address;
    return options;
  }
  testsupport::TempFolder folder;
  std::unique_ptr<PrivateBus> m_bus;
  std::unique_ptr<RecordingServices> m_services;
};

// Texts with shell syntax must arrive unexpanded: they travel as environment values, and only the
// key is an argument. The newline in the text becomes a space, which keeps the value on one line.
TEST_F(TimerLayerTest, EachReminderIsATimerRunningTheNotifyCommandWithArgumentsOnly) {
  engine::DesktopReminders reminders(Options());
  ASSERT_TRUE(reminders.timersAvailable());
  engine::ReminderRecord reminder;
  reminder.key = "D2Notif";
  reminder.title = "We miss you $(reboot) `id`";
  reminder.text = "line one\nline two";
  reminder.fireTime = 1'800'000'000;
  const auto id = reminders.Schedule(reminder);
  ASSERT_TRUE(id) << id.Error();
  const auto timers = m_services->ActiveTimers();
  ASSERT_EQ(timers.size(), 1u);
  // Refers into the local copy `timers`, so it stays valid after the cancel below.
  const auto& timer = timers.begin()->second;
  EXPECT_EQ(timer.timer, engine::DesktopReminders::TimerName(id.Value()));
  EXPECT_EQ(timer.service, engine::DesktopReminders::ServiceName(id.Value()));
  // In this mode systemd refuses a job that conflicts with one already queued instead of replacing
  // it.
  EXPECT_EQ(timer.mode, "fail");
  EXPECT_EQ(timer.calendar, "2027-01-15 08:00:00 UTC");
  // Lets systemd unload the timer unit once it has elapsed.
  EXPECT_FALSE(timer.remainAfterElapse);
  EXPECT_EQ(timer.execPath, kGame) << "the game itself, never a shell";
  EXPECT_EQ(timer.argv, (std::vector<std::string>{kGame, "notify", "D2Notif"}));
  EXPECT_EQ(timer.environment,
            (std::vector<std::string>{"TUMBLEDOWN_DATA_DIR=" + folder.path().string(),
                                      "TUMBLEDOWN_REMINDER_TITLE=We miss you $(reboot) `id`",
                                      "TUMBLEDOWN_REMINDER_TEXT=line one line two"}));

  ASSERT_TRUE(reminders.Cancel(id.Value()));
  EXPECT_TRUE(m_services->ActiveTimers().empty());
  EXPECT_TRUE(reminders.Cancel(id.Value())) << "a timer already gone (fired, or stopped) is no error";
  EXPECT_TRUE(reminders.schedule().empty());
}

// Covers an empty key, shell syntax, a path, a space and a non-ASCII letter. The last key has only
// letters, digits and an underscore but is 33 characters long, so it tests the length.
TEST_F(TimerLayerTest, KeysThatAreNotPlainWordsAreRefusedBeforeAnythingIsSent) {
  engine::DesktopReminders reminders(Options());
  for (const char* key : {"", "H4Notif; rm -rf ~", "../../x", "a b", "$(id)", "ÄNotif", "k_123456789012345678901234567890x"}) {
    SCOPED_TRACE(key);
    engine::ReminderRecord reminder;
    reminder.key = key;
    reminder.fireTime = 1'800'000'000;
    EXPECT_FALSE(reminders.Schedule(reminder));
  }
  // The recorder lists refused calls too, so an empty list means no request reached it.
  EXPECT_TRUE(m_services->Calls().empty());
  EXPECT_TRUE(reminders.schedule().empty());
}

TEST(FileOnlyLayerTest, NoSessionBusKeepsTheScheduleInTheFileAndSaysSoOnce) {
  testsupport::TempFolder folder;
  testsupport::LogLines log;
  engine::DesktopRemindersOptions options;
  options.dataFolder = folder.path();
  options.busAddress = "unix:path=" + (folder / "no-bus-here").string();
  engine::DesktopReminders reminders(options);
  EXPECT_FALSE(reminders.timersAvailable());
  for (const char* key : {"H4Notif", "D2Notif"}) {
    engine::ReminderRecord reminder;
    reminder.key = key;
    reminder.fireTime = 1'800'000'000;
    ASSERT_TRUE(reminders.Schedule(reminder));
  }
  // One line for the whole object: the two Schedule() calls add no further ones.
  EXPECT_EQ(log.Count("no user session bus answers"), 1);
  auto file = engine::ReadReminderSchedule(folder / "reminders.json");
  ASSERT_TRUE(file) << file.Error();
  EXPECT_EQ(file.Value().size(), 2u);
}

TEST(FileOnlyLayerTest, ABadScheduleFileIsReportedWithItsPlaceAndKeptAside) {
  testsupport::TempFolder folder;
  const auto path = folder / "reminders.json";
  const std::string bad = "{\"reminders\": [{\"id\": 5, \"key\": \"H4Notif\", \"title\": \"t\", \"text\": \"x\", "
                          "\"fireTime\": \"soon\", \"timer\": \"\"}]}";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // DesktopReminders reads it.
  std::ofstream(path) << bad;
  testsupport::LogLines log;
  engine::DesktopRemindersOptions options;
  options.dataFolder = folder.path();
  options.useSessionBus = false;
  engine::DesktopReminders reminders(options);
  EXPECT_TRUE(log.Has(testsupport::LogLines::Level::Error,
                      {path.string(), "reminders[0].fireTime", "expected a whole number, found string \"soon\""}))
      << "errors: " << testing::PrintToString(log.Texts(testsupport::LogLines::Level::Error));
  std::ifstream aside(folder / "reminders.json.corrupt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bad) << "the bad file is never lost";
  EXPECT_TRUE(reminders.schedule().empty());
  engine::ReminderRecord reminder;
  reminder.key = "H4Notif";
  reminder.fireTime = 1'800'000'000;
  ASSERT_TRUE(reminders.Schedule(reminder));
  EXPECT_TRUE(engine::ReadReminderSchedule(path)) << "a good schedule replaces it";
}

}  // namespace
