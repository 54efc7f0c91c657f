// Scene managers: registration, the ad gating, the processing popup and frozen time around an
// ad, the one-event rewarded callback, the banner and the main scene's first panel.
#include "app/scene_managers/a_scene_manager.h"
#include "app/scene_managers/ad_gating.h"
#include "app/scene_managers/main_scene_manager.h"

#include "app/wallet/booted_app.h"
#include "ui/framework/ui_fixture.h"

namespace apptest {
namespace {

using AdsManagement::InterstitialEvent;
using AdsManagement::RewardedVideoEvent;
using uitest::BuildTestUI;
using uitest::TestUI;

// Adds no behaviour: it gives ASceneManager a concrete component type that AddComponent can
// create, so the tests exercise the shared base code alone.
class TestSceneManager final : public engine::ComponentBase<TestSceneManager, ASceneManager> {};

// Review mode keeps its default, which leaves ads allowed. Rewarded videos need no switch of their
// own beyond enableAds.
GameConfig AdsConfig() {
  GameConfig config;
  config.application.enableAds = true;
  config.ads.useInterstitial = true;
  config.ads.useBanner = true;
  return config;
}

// A booted application with ads on and a main scene holding the test interface and a manager.
class SceneManagerTest : public ::testing::Test {
 protected:
  // `env` is declared before `ui` and `manager`, which hold pointers into its scene, so it is
  // built first and destroyed last.
  explicit SceneManagerTest(GameConfig config = AdsConfig()) : env(config) {}
  void SetUp() override {
    ASSERT_TRUE(env.booted);
    ui = BuildTestUI(env.scene());
    engine::Node* node = env.scene().CreateNode("SceneManager");
    // The node stays inactive while it is wired, so the manager goes live with its UI manager
    // already set and can register with it.
    node->SetActive(false);
    manager = node->AddComponent<TestSceneManager>();
    manager->SetUIManager(ui.manager);
    node->SetActive(true);
  }
  float timeScale() const { return engine::Time::Get().timeScale; }
  bool processingShown() const { return ui.processing->node().activeSelf(); }

  BootedApp env;
  TestUI ui;
  TestSceneManager* manager = nullptr;
};

TEST_F(SceneManagerTest, CreationRegistersWithTheApplicationAndTheUIManager) {
  EXPECT_EQ(ApplicationManager::currentSceneManager(), manager);
  EXPECT_EQ(ui.manager->sceneManager(), manager);
  engine::Destroy(manager);
  EXPECT_EQ(ApplicationManager::currentSceneManager(), manager) << "destruction happens at the end of the frame";
  env.Frames(1);
  EXPECT_EQ(ApplicationManager::currentSceneManager(), nullptr) << "never left pointing at a destroyed manager";
}

TEST_F(SceneManagerTest, AnInterstitialCoversTheScreenFreezesTimeAndSoundUntilTheAgentReports) {
  EXPECT_TRUE(manager->ShowInterstitial("I_end_game"));
  // The test agent logs each request as a prefix and the placement name: "I:" for an interstitial,
  // "RV:" for a rewarded video.
  EXPECT_EQ(env.agent->shown, (std::vector<std::string>{"I:I_end_game"}));
  EXPECT_TRUE(processingShown());
  EXPECT_EQ(ui.processing->message(), "Loading ad");
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(env.recorded.pauses, 1);
  // Sound and time stay stopped for as long as the agent is silent; only its report releases them.
  EXPECT_EQ(env.recorded.resumes, 0);

  // A failed ad must release the screen just as a closed one does, otherwise the game would stay
  // frozen behind the popup.
  env.agent->ReportInterstitial(InterstitialEvent::Failed);
  EXPECT_FALSE(processingShown());
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(env.recorded.resumes, 1);
}

TEST_F(SceneManagerTest, InterstitialGatingRefusesWithoutChangingAnything) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*setUp)(BootedApp&);
    bool expected;
  };
  const Case cases[] = {
      {"everything allows it", [](BootedApp&) {}, true},
      {"ads disabled", [](BootedApp& env) { env.config().application.enableAds = false; }, false},
      {"interstitials unused", [](BootedApp& env) { env.config().ads.useInterstitial = false; }, false},
      {"review mode", [](BootedApp& env) { env.config().ads.reviewMode = true; }, false},
      {"no-ads bought", [](BootedApp& env) { env.datas().SetNoAds(true); }, false},
      {"the agent's pacing says no", [](BootedApp& env) { env.agent->interstitialReady = false; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one app, so every condition is put back to "allowed" before a case breaks
    // its own. Each refusal then has a single cause, and the cases may be reordered.
    env.config().application.enableAds = true;
    env.config().ads.useInterstitial = true;
    env.config().ads.reviewMode = false;
    env.datas().SetNoAds(false);
    env.agent->interstitialReady = true;
    env.agent->shown.clear();
    env.recorded = {};
    c.setUp(env);

    EXPECT_EQ(manager->ShowInterstitial("I_end_game"), c.expected);
    EXPECT_EQ(env.agent->shown.size(), c.expected ? 1u : 0u);
    // A refusal must leave no trace: no request to the agent, no popup, time still at 1 and no
    // sound pause.
    EXPECT_EQ(processingShown(), c.expected);
    EXPECT_EQ(timeScale(), c.expected ? 0.0f : 1.0f);
    EXPECT_EQ(env.recorded.pauses, c.expected ? 1 : 0);
    // Ends the ad of the allowed case, so that the next case starts with time running and the
    // popup hidden. For a refused case there is nothing to end.
    env.agent->ReportInterstitial(InterstitialEvent::Closed);
  }
}

TEST_F(SceneManagerTest, ThePacingIsAskedWithTheFinishedLevelCount) {
  // The count travels from the player data through AdGating to the agent, so the 7 set here must
  // be the value the agent last received.
  env.datas().SetTotalLevelDoneCount(7);
  EXPECT_TRUE(AdGating::CanWatchInterstitial("I_end_game"));
  EXPECT_EQ(env.agent->lastLevelCount, 7);
}

TEST_F(SceneManagerTest, RewardedGatingIgnoresNoAdsAndReviewModeButNeedsTheNetwork) {
  env.datas().SetNoAds(true);
  env.config().ads.reviewMode = true;
  EXPECT_TRUE(AdGating::CanWatchRewardedVideo("RV_FreeUpgrade"));
  env.reachability.reachable = false;
  EXPECT_FALSE(AdGating::CanWatchRewardedVideo("RV_FreeUpgrade"));
  // Each condition is restored before the next one is broken, so the refusals for network, agent
  // and configuration are checked one at a time.
  env.reachability.reachable = true;
  env.agent->rewardedReady = false;
  EXPECT_FALSE(AdGating::CanWatchRewardedVideo("RV_FreeUpgrade"));
  env.agent->rewardedReady = true;
  env.config().application.enableAds = false;
  EXPECT_FALSE(AdGating::CanWatchRewardedVideo("RV_FreeUpgrade"));
}

TEST_F(SceneManagerTest, ARewardedVideoThatCannotBeShownNeverCallsTheCallback) {
  env.agent->rewardedReady = false;
  int calls = 0;
  EXPECT_FALSE(manager->ShowRewardedVideo([&](RewardedVideoEvent) { ++calls; }, "RV_LosePopUp_Retry"));
  EXPECT_TRUE(env.agent->shown.empty());
  EXPECT_FALSE(processingShown());
  EXPECT_EQ(timeScale(), 1.0f);
  // An event without a request must find no stored callback. The three frames after it would
  // expose a delivery that was only postponed.
  env.agent->ReportRewarded(RewardedVideoEvent::Failed);  // nothing was asked of it
  env.Frames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(SceneManagerTest, RewardedThenClosedDeliversOnlyRewardedAndRestoresAtTheFirstEvent) {
  std::vector<RewardedVideoEvent> delivered;
  ASSERT_TRUE(manager->ShowRewardedVideo([&](RewardedVideoEvent event) { delivered.push_back(event); },
                                         "RV_WinPanel_GaugeMultiplyReward"));
  EXPECT_EQ(env.agent->shown, (std::vector<std::string>{"RV:RV_WinPanel_GaugeMultiplyReward"}));
  EXPECT_TRUE(processingShown());
  EXPECT_EQ(timeScale(), 0.0f);
  // The callback is kept until the first event and dropped with it. That is why the Closed that
  // follows Rewarded is not delivered, and a caller sees one outcome per video.
  EXPECT_TRUE(manager->hasPendingRewardedCallback());

  env.agent->ReportRewarded(RewardedVideoEvent::Rewarded);
  // Popup, time and sound are restored on Rewarded already, without waiting for Closed.
  EXPECT_FALSE(processingShown());
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(env.recorded.resumes, 1);
  env.agent->ReportRewarded(RewardedVideoEvent::Closed);
  EXPECT_EQ(delivered, (std::vector<RewardedVideoEvent>{RewardedVideoEvent::Rewarded}));
  EXPECT_FALSE(manager->hasPendingRewardedCallback());
}

TEST_F(SceneManagerTest, ANewRewardedRequestReplacesThePendingCallback) {
  int first = 0;
  int second = 0;
  ASSERT_TRUE(manager->ShowRewardedVideo([&](RewardedVideoEvent) { ++first; }, "RV_ShopPanel_FreeMoney"));
  // The manager holds one callback only. The second request overwrites the first, whose caller
  // then hears nothing, not even a failure.
  ASSERT_TRUE(manager->ShowRewardedVideo([&](RewardedVideoEvent) { ++second; }, "RV_ShopPanel_FreeMoney"));
  env.agent->ReportRewarded(RewardedVideoEvent::Failed);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(SceneManagerTest, TimeAndSoundComeBackEvenWhenTheSceneWentAwayDuringTheAd) {
  ASSERT_TRUE(manager->ShowInterstitial("I_end_game"));
  // The new scene takes the place of the one with the popup and the manager, so `manager` and `ui`
  // must not be used from here on. The checks below read only time and the recorded sound calls.
  env.driver->runtime().LoadEmptyScene("Other");
  env.agent->ReportInterstitial(InterstitialEvent::Closed);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(env.recorded.resumes, 1);
}

TEST_F(SceneManagerTest, TheBannerShowsOnlyWhenAllowedAndAlwaysHides) {
  manager->ShowBanner();
  EXPECT_EQ(env.agent->bannerShows, 1);
  env.datas().SetNoAds(true);
  manager->ShowBanner();
  // The counter is cumulative: staying at 1 means that this second call was refused.
  EXPECT_EQ(env.agent->bannerShows, 1);
  // No-ads is taken back first, so that review mode alone explains the next refusal.
  env.datas().SetNoAds(false);
  env.config().ads.reviewMode = true;
  manager->ShowBanner();
  EXPECT_EQ(env.agent->bannerShows, 1);
  // Review mode is still on here, yet hiding reaches the agent: a banner already on screen can be
  // removed whatever the gating says.
  manager->HideBanner();
  EXPECT_EQ(env.agent->bannerHides, 1);
}

TEST_F(SceneManagerTest, SetSceneReadyRaisesOnSceneReadyAndCloseActivePopupForwards) {
  int ready = 0;
  auto subscription = ASceneManager::onSceneReady.Subscribe([&] { ++ready; });
  manager->SetSceneReady();
  EXPECT_EQ(ready, 1);
  ui.manager->OpenPopup<uitest::StickyPopup>();
  ASSERT_EQ(ui.manager->activePopup(), ui.sticky);
  // The argument decides whether the popup's own refusal counts: false respects it, true closes
  // the popup regardless.
  manager->CloseActivePopup(false);
  EXPECT_EQ(ui.manager->activePopup(), ui.sticky) << "not closable";
  manager->CloseActivePopup(true);
  EXPECT_EQ(ui.manager->activePopup(), nullptr);
}

TEST(SceneManagerWithoutApplication, StartingASceneWithoutTheApplicationLoadsTheFirstScene) {
  // Only a bare driver and no BootedApp, so there is no application for the manager to register
  // with.
  engine::HeadlessDriver driver;
  bool initSceneBuilt = false;
  // The builder just sets a flag, which shows that the scene was really built and not merely named
  // as active.
  driver.runtime().RegisterScene("InitScene", [&](engine::Scene&) { initSceneBuilt = true; });
  auto& scene = driver.runtime().LoadEmptyScene("MainScene");
  auto* manager = scene.CreateNode("SceneManager")->AddComponent<TestSceneManager>();
  EXPECT_NE(ApplicationManager::currentSceneManager(), manager);
  // The switch to the first scene needs frames to happen. It may take the manager with it, so only
  // the driver is asked afterwards.
  driver.RunFrames(3);
  EXPECT_TRUE(initSceneBuilt);
  ASSERT_NE(driver.runtime().activeScene(), nullptr);
  EXPECT_EQ(driver.runtime().activeScene()->name(), "InitScene");
}

// --- the main scene manager

class MainSceneManagerTest : public SceneManagerTest {
 protected:
  // Replaces the base SetUp without calling it, so the inherited `manager` stays null and `main`
  // is the only scene manager. The node is left inactive: each test finishes its own wiring and
  // then activates it.
  void SetUp() override {
    ASSERT_TRUE(env.booted);
    ui = BuildTestUI(env.scene());
    engine::Node* node = env.scene().CreateNode("MainSceneManager");
    node->SetActive(false);
    main = node->AddComponent<MainSceneManager>();
    prompt = node->AddComponent<RatingPrompt>();
    main->SetUIManager(ui.manager);
    main->m_rateBoxPrefab = prompt;
    // The two delays are in minutes and the prompt works in hours, so 90 becomes 1.5 and 30
    // becomes 0.5. The interval is already in hours and passes through as 12.
    env.config().ratebox = {.useRatebox = true, .delayFirstShow = 90, .delayAfterLaunch = 30, .minEventCount = 4,
                            .intervalBetweenShow = 12};
  }
  MainSceneManager* main = nullptr;
  RatingPrompt* prompt = nullptr;
};

TEST_F(MainSceneManagerTest, TheFirstFrameOpensTheFirstPanelOnceTheConfigurationIsReadyAndRaisesSceneReady) {
  // Must be set before the node is activated and the first frame runs, since that frame reads it.
  main->panelToOpen = ui.menu;
  int ready = 0;
  auto subscription = ASceneManager::onSceneReady.Subscribe([&] { ++ready; });
  main->node().SetActive(true);
  EXPECT_EQ(ui.manager->currentPanel(), nullptr) << "nothing before the first frame";
  env.Frames(1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(ui.manager->currentPanel(), ui.menu);
  EXPECT_EQ(ui.manager->rootPanel(), ui.menu);
  EXPECT_TRUE(ui.menu->node().activeSelf());
  EXPECT_EQ(ui.menu->shows, 1);
  // The first frame also asks for the banner, which this configuration allows.
  EXPECT_EQ(env.agent->bannerShows, 1);
}

TEST_F(MainSceneManagerTest, AMissingFirstPanelIsLoggedAndThePromptAndBannerAreStillSetUp) {
  LogLines log;
  // panelToOpen is still null here. The missing panel costs one logged error and must not stop the
  // rest of the start-up.
  main->node().SetActive(true);
  env.Frames(1);
  EXPECT_EQ(log.Count(engine::log::Level::Error, "First Panel is missing"), 1);
  EXPECT_EQ(ui.manager->currentPanel(), nullptr);
  ASSERT_TRUE(prompt->initialized());
  EXPECT_EQ(prompt->minimumCustomEvents, 4);
  EXPECT_FLOAT_EQ(prompt->postponeCooldownInHours, 12.0f);
  EXPECT_FLOAT_EQ(prompt->delayAfterInstallInHours, 1.5f) << "authored in minutes";
  EXPECT_FLOAT_EQ(prompt->delayAfterLaunchInHours, 0.5f);
  EXPECT_EQ(env.agent->bannerShows, 1);
}

TEST_F(MainSceneManagerTest, BeforeTheConfigurationIsReadyTheFirstPanelWaitsForIt) {
  GameConfig::ResetClassWideState();  // as during the boot, before the configuration is initialised
  main->panelToOpen = ui.menu;
  main->node().SetActive(true);
  // Two frames are more than the first-frame start-up needs, so an empty panel here means waiting
  // for the configuration and not mere delay.
  env.Frames(2);
  EXPECT_EQ(ui.manager->currentPanel(), nullptr);
  // Initialising releases the waiting panel within the call itself: no frame is run before the
  // check.
  env.config().Initialize();
  EXPECT_EQ(ui.manager->currentPanel(), ui.menu);
}

}  // namespace
}  // namespace apptest
