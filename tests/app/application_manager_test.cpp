// Boot order, launch bookkeeping, the deferred save and the application state saves.
#include "app/application_manager.h"

#include "app/interface_wiring.h"
#include "ui/framework/ui_services.h"

#include "data/save_file.h"
#include "data/saved_datas.h"
#include "platform/device/data_folder.h"
#include "platform/device/device_clock.h"
#include "platform/scene/headless_driver.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Tolvek {
namespace {

constexpr uint32_t kDay = 24 * 3600;
// 2026-03-10 12:00:00 UTC
constexpr uint32_t kMarch10Noon = 1773144000;

// Puts the save data in a temporary folder and the clock under the test's control. The app pointer
// belongs to the scene inside the driver, so it is valid only until the driver is reset or Launch
// runs again.
class ApplicationManagerTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  engine::ManualUtcClock utc{kMarch10Noon};
  std::unique_ptr<engine::HeadlessDriver> driver;
  ApplicationManager* app = nullptr;

  void SetUp() override {
    engine::DataFolder::SetPath(folder.path());
    engine::DeviceClock::SetUtc(&utc);
  }
  void TearDown() override {
    // The driver goes first, so that whatever the manager does as it ends still finds the test's
    // clock and folder.
    driver.reset();
    engine::DeviceClock::SetUtc(nullptr);
    engine::DataFolder::Reset();
  }

  // A fresh process: new runtime, class-wide state back to its start, the manager in a scene.
  void Launch(GameConfig config = {}) {
    // The old runtime ends before the class-wide state is reset, so its end cannot disturb the
    // fresh state. The folder is left alone, which is how saved data passes from one launch to the
    // next.
    driver.reset();
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    driver = std::make_unique<engine::HeadlessDriver>();
    auto& scene = driver->runtime().LoadEmptyScene("InitScene");
    app = scene.CreateNode("ApplicationManager")->AddComponent<ApplicationManager>(config, GameAssets{});
  }
  void Boot() {
    ASSERT_TRUE(driver->RunUntil([&] { return app->bootFinished(); }, 10));
  }
  GameDatas& datas() { return ApplicationManager::datas(); }
};

TEST_F(ApplicationManagerTest, FirstLaunchSetsFirstLaunchTimeOnceAndCountsTheSession) {
  Launch();
  Boot();
  EXPECT_EQ(datas().firstApplicationLaunchTime(), kMarch10Noon);
  EXPECT_EQ(datas().sessionCount(), 1u);
  EXPECT_TRUE(ApplicationManager::utcInitialized);
  EXPECT_EQ(ApplicationManager::utcLaunchTime, kMarch10Noon);
  // Ends the first session. After the next Launch the first launch time and the session count can
  // come only from the save file.
  app->OnApplicationQuit();

  utc.Advance(3 * kDay);
  Launch();
  Boot();
  EXPECT_EQ(datas().firstApplicationLaunchTime(), kMarch10Noon) << "never changed after the first launch";
  EXPECT_EQ(datas().sessionCount(), 2u);
}

TEST_F(ApplicationManagerTest, ConsecutiveDaysFollowTheDayOfTheLastReturnToForeground) {
  struct Case {
    const char* name;
    uint32_t lastForeground;
    uint32_t startRun;
    uint32_t expected;
  };
  // The clock stays at noon on 10 March. The second case lies 12 hours and 1 minute back, at 23:59
  // on 9 March, so the calendar day decides and not a span of 24 hours. The third is 11:00 on the
  // same day.
  const Case cases[] = {
      {"next day adds one", kMarch10Noon - kDay, 4, 5},
      {"next day, just after midnight", kMarch10Noon - 12 * 3600 - 60, 2, 3},
      {"same day leaves it", kMarch10Noon - 3600, 4, 4},
      {"two days later resets to 1", kMarch10Noon - 2 * kDay, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    Boot();
    // Set after the boot, which does its own launch bookkeeping, so that the direct call below
    // starts from exactly these values.
    datas().SetLastApplicationLaunchTime(c.lastForeground);
    datas().SetConsecutiveDaysLaunches(c.startRun);
    app->CheckAppLaunchTimes();
    EXPECT_EQ(datas().consecutiveDaysLaunches(), c.expected);
  }
}

TEST_F(ApplicationManagerTest, SaveRequestsInsideTheWaitCollapseIntoOneSaveOneSecondAfterTheLast) {
  Launch();
  Boot();
  driver->SetFrameSeconds(0.1f);
  int saves = 0;
  bool wasDirty = false;
  // Counts a save whenever the dirty flag is set before a frame and clear after it.
  auto frame = [&] {
    wasDirty = datas().dirty;
    driver->RunFrame();
    if (wasDirty && !datas().dirty) ++saves;
  };
  // The requests fall at 0, 0.3 and 0.6 s, and the loop ends at 0.9 s. The six frames after it
  // lead to 1.5 s, well past one second from the first request, so having no save by then shows
  // that a new request restarts the wait. Two more frames make 1.1 s after the last one.
  for (int request = 0; request < 3; ++request) {
    datas().SetPlayerName("p" + std::to_string(request));
    ApplicationManager::SaveGameDatas();
    for (int i = 0; i < 3; ++i) frame();  // 0.3 s
  }
  EXPECT_EQ(saves, 0);
  for (int i = 0; i < 6; ++i) frame();  // 0.9 s after the last request
  EXPECT_EQ(saves, 0);
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_EQ(saves, 1);
  // A clear flag does not mean that the file is written, so the background work is finished before
  // the file is read.
  datas().FinishBackgroundSaves();
  auto onDisk = ReadSaveFile(folder.path() / SavedDatas::FILENAME);
  ASSERT_TRUE(onDisk) << onDisk.Error();
  EXPECT_EQ(onDisk.Value().playerName, "p2") << "the last request's data reached the file";
}

TEST_F(ApplicationManagerTest, WithPurchasingDisabledTheLoadingSequenceTakesTwoFrames) {
  Launch();
  driver->RunFrame();  // Start: data, publisher, loading sequence first frame
  EXPECT_EQ(app->bootFrames(), 1);
  EXPECT_FALSE(app->bootFinished());
  driver->RunFrame();
  EXPECT_EQ(app->bootFrames(), 2);
  EXPECT_TRUE(app->bootFinished());
}

TEST_F(ApplicationManagerTest, ConfigurationCallbackRunsBeforeCatalogueAndPlayerDataAreInitialised) {
  Launch();
  bool ran = false;
  // Registered after Launch, which resets the configuration's class-wide state, and before Boot
  // runs the first frame. The ran flag proves that the check inside was reached.
  GameConfig::RegisterOnInitializedCallback([&] {
    ran = true;
    EXPECT_FALSE(GameDatas::s_isInitialized);
  });
  Boot();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(GameDatas::s_isInitialized);
}

TEST_F(ApplicationManagerTest, BackgroundRecordsQuitTimeAndSaves) {
  Launch();
  Boot();
  utc.Advance(100);
  datas().SetPlayerName("x");
  app->OnApplicationPause(true);
  EXPECT_FALSE(datas().dirty);
  EXPECT_EQ(datas().lastApplicationQuitTime(), ApplicationManager::utcTime());

  // The clock moves 100 s before the pause and 50 s during it, so a launch time of noon plus 150
  // can come only from the return to the foreground.
  utc.Advance(50);
  app->OnApplicationPause(false);
  EXPECT_EQ(datas().lastApplicationLaunchTime(), kMarch10Noon + 150) << "the foreground step";
}

TEST_F(ApplicationManagerTest, SecondInstanceDestroysItself) {
  Launch();
  Boot();
  auto& scene = *driver->runtime().activeScene();
  auto* second = scene.CreateNode("Second")->AddComponent<ApplicationManager>(GameConfig{}, GameAssets{});
  engine::Node* secondNode = second->nodePtr();
  // No frame has run since the component was added, so the refusal must happen while it is being
  // added.
  EXPECT_TRUE(secondNode->IsDestroyed());
  EXPECT_EQ(ApplicationManager::singleton(), app);
}

// The interface reaches the manager's records through its seam: a second manager that goes at
// once leaves it alone, the manager's own end takes them out of it (a later interface built
// without a manager reads no freed catalogue).
TEST_F(ApplicationManagerTest, TheInterfaceSeamLetsGoOfTheRecordsWhenTheManagerGoes) {
  Launch();
  Boot();
  ConnectInterface();
  ASSERT_TRUE(UIServices::IsSet());
  EXPECT_EQ(&UIServices::Assets(), &ApplicationManager::assets());
  driver->runtime().activeScene()->CreateNode("Second")->AddComponent<ApplicationManager>(GameConfig{}, GameAssets{});
  // Gives the refused manager a frame to go away, in case its end would clear the interface's
  // records.
  driver->RunFrame();
  EXPECT_EQ(&UIServices::Assets(), &ApplicationManager::assets()) << "the refused second manager changes nothing";
  // Destroys the real manager with its runtime. The services stay set, but their three record
  // pointers must be null.
  driver.reset();
  ASSERT_TRUE(UIServices::IsSet());
  EXPECT_EQ(UIServices::Get().config, nullptr);
  EXPECT_EQ(UIServices::Get().assets, nullptr);
  EXPECT_EQ(UIServices::Get().datas, nullptr);
  // The services are class-wide and would carry over into later tests.
  UIServices::Clear();
}

}  // namespace
}  // namespace Tolvek
