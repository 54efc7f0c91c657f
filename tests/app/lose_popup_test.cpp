// The lose popup in the game as it is built: which second chance a loss offers (layout, player,
// free chance), the delayed no-thanks, the video paths through a scripted ad door, the revive
// that goes on with the building as it stands, the skip that counts the level and loads the next
// one, and the back key.
#include "app/application_manager.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "platform/device/data_folder.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "daily_gift_claim.h"
#include "support/temp_folder.h"
#include "ui/framework/move_and_fade_rect_transform.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/lose_popup.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"

#include <gtest/gtest.h>

#include <map>

namespace Tolvek {
namespace {

using AdsManagement::RewardedVideoEvent;

// Boots the whole game headless on an empty data folder, loses levels on purpose, and checks what
// the lose popup offers and where a choice leads. SetUp runs from InitScene to a clickable menu
// and claims the day's gift; a test then starts a level, loses it and presses buttons through
// InvokeOnClick. WithVideos replaces the ad services with lambdas that note the placement in
// `asked` and park the callback in `pendingVideo` until Report answers it. Headless frames last
// 1/60 s, so the frame counts in the waits stand for times.
class LosePopupTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  // The scripted ad door: what was asked, and the video waiting for its outcome.
  std::vector<std::string> asked;
  // Read again on each request, so a test may change it midway. False both greys the offer and
  // makes showRewardedVideo refuse.
  bool videoReady = true;
  // Null while no video is waiting. Report empties it, so one request gets one answer.
  UIServices::RewardedVideoCallback pendingVideo;

  void SetUp() override {
    // The path is set before anything is loaded or saved, and the class-wide state is cleared
    // because statics outlive a test within the process.
    engine::DataFolder::SetPath(folder.path());
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    engine::Input::Reset();
    // MenuReady reads this static; a true left by the test before would let the wait below end too
    // early.
    GameManager::levelLoaded = false;
    auto loaded = LoadConfiguration();
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    // Up to 600 frames, ten seconds of game time, for the launch and the first level.
    ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 600));
    // Claimed here so that the gift popup is out of the way when a test starts its level.
    testsupport::ClaimDailyGift(*driver);
  }
  void TearDown() override {
    // The systems were built on the driver's runtime, so they go first. The folder path is reset
    // last, when nothing of the game is left to use it.
    systems.reset();
    driver.reset();
    engine::Input::Reset();
    engine::DataFolder::Reset();
  }

  // Ads on, the free chance on, and a rewarded-video door the test answers.
  void WithVideos() {
    auto& application = ApplicationManager::config().application;
    application.enableAds = true;
    application.enableFakeRV = true;
    // Starts from the services already installed, so the three ad entries below are replaced and
    // the others stay as the game set them.
    UIServices services = UIServices::Get();
    services.isAdsEnabled = [] { return true; };
    services.canWatchRewardedVideo = [this](const std::string&) { return videoReady; };
    // The placement is noted even when no video is ready, so `asked` counts requests and not
    // videos played. False tells the caller that nothing starts, and the callback is then not
    // kept.
    services.showRewardedVideo = [this](UIServices::RewardedVideoCallback callback, const std::string& placement) {
      asked.push_back(placement);
      if (!videoReady) return false;
      pendingVideo = std::move(callback);
      return true;
    };
    UIServices::Set(services);
  }
  void Report(RewardedVideoEvent event) {
    // Emptied before the call: the callback may ask for another video, and clearing the field
    // afterwards would wipe that new request.
    auto callback = std::exchange(pendingVideo, nullptr);
    ASSERT_TRUE(callback) << "no video was asked for";
    callback(event);
  }

  // Null while there is no runtime or no main scene yet, which lets the waits poll from the first
  // frame.
  static MainSceneUIManager* ui() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>() : nullptr;
  }
  // Asks for a loaded level, a menu that has finished showing and a HUD that is switched off, so a
  // wait cannot end halfway through the change from one panel to the other.
  bool MenuReady() const {
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    GamePanel* hud = manager ? manager->GetPanel<GamePanel>() : nullptr;
    return GameManager::levelLoaded && menu && menu->CanClick() && !menu->isShowing() && hud && !hud->node().activeSelf();
  }
  // This accessor and the ones below dereference at once. They are for use after SetUp has seen
  // the menu, which proves that the manager and its panels exist.
  LosePopup& lose() { return *ui()->GetPopup<LosePopup>(); }
  GamePanel& hud() { return *ui()->GetPanel<GamePanel>(); }
  MainPanel& menu() { return *ui()->GetPanel<MainPanel>(); }
  GameManager& game() { return *GameManager::instance(); }
  GameDatas& datas() { return ApplicationManager::datas(); }

  // Returns once the HUD takes clicks and the menu's node is off, within 120 frames or two
  // seconds.
  void StartLevel() {
    menu().m_startBtn->InvokeOnClick();
    ASSERT_TRUE(driver->RunUntil(
        [this] { return dynamic_cast<GamePanel*>(ui()->currentPanel()) && hud().CanClick() && !menu().node().activeSelf(); },
        120));
  }
  // Loses the level in play and waits until the popup has shown its buttons.
  void Lose() {
    game().level()->FinishGame(false);
    ASSERT_TRUE(driver->RunUntil([this] { return ui()->activePopup() == &lose(); }, 300));
    // A second wait, because the popup is the active one before its show animation has ended; a
    // list of buttons taken earlier could be incomplete.
    ASSERT_TRUE(driver->RunUntil([this] { return !lose().isShowing() && lose().m_btnContainerMove->isVisible(); }, 120));
  }
  // Down and up are queued one frame apart, so the game sees a full press and two calls in a row
  // count as two presses.
  void PressBack() {
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    driver->RunFrames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    driver->RunFrames(1);
  }
  // The names of the choice buttons shown now.
  std::vector<std::string> Shown() {
    // The order is that of AllButtons, and the tests compare the whole list, so one button too
    // many fails as surely as a wrong one.
    std::vector<std::string> names;
    for (PushButton* button : lose().AllButtons()) {
      if (button->node().activeSelf()) names.push_back(button->node().name());
    }
    return names;
  }
  // MenuReady looks at panels and not at popups, so the lose popup is checked on its own.
  bool BackOnTheMenu() { return MenuReady() && !lose().node().activeSelf(); }
  SavedDatas SavedOnDisk() {
    // Saves are written in the background; read without this wait, the file could still hold the
    // record from before the last change.
    datas().FinishBackgroundSaves();
    auto loaded = ReadSaveFile(engine::DataFolder::PathOf("product.sav"));
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    // A failed read has already failed the test through the expectation; the empty record lets the
    // caller finish its line.
    return loaded ? loaded.Value() : SavedDatas{};
  }
};

// One lost level serves the whole table: Init is called again for each row instead of losing
// another level. A row therefore sets every switch it depends on, since one left out would carry
// over from the row before.
TEST_F(LosePopupTest, EachLossOffersTheSecondChanceItsLayoutPlayerAndFreeChanceAllow) {
  StartLevel();
  Lose();
  struct Case {
    const char* name;
    bool ads, fakeRV, subscribed, freeUsed, revive, onlyNext, skip;
    std::vector<std::string> shown;  // at once, before the no-thanks delay
  };
  // Rows with both revive and skip set expect a skip button, so skip goes before revive.
  // Subscribers get the VIP button whatever the free chance is, and otherwise the free button
  // shows only while the free chance is on and unused.
  const Case cases[] = {
      {"ads off", false, true, false, false, false, false, false, {"nextBtn"}},
      {"no-ads layout", true, true, false, false, false, true, false, {"nextBtn"}},
      {"subscriber, retry", true, true, true, false, false, false, false, {"retryVIPBtn", "noThanksBtn"}},
      {"subscriber, revive", true, true, true, false, true, false, false, {"reviveVIPBtn", "noThanksBtn"}},
      {"subscriber, skip", true, true, true, false, true, false, true, {"skipVIPBtn", "noThanksBtn"}},
      {"free retry", true, true, false, false, false, false, false, {"retryFakeRVBtn"}},
      {"free retry used", true, true, false, true, false, false, false, {"retryRVBtn"}},
      {"free retry off", true, false, false, false, false, false, false, {"retryRVBtn"}},
      {"free revive", true, true, false, false, true, false, false, {"reviveFakeRVBtn"}},
      {"revive used", true, true, false, true, true, false, false, {"reviveRVBtn"}},
      {"free skip", true, true, false, false, false, false, true, {"skipFakeRVBtn"}},
      {"skip used", true, true, false, true, true, false, true, {"skipRVBtn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& application = ApplicationManager::config().application;
    application.enableAds = c.ads;
    application.enableFakeRV = c.fakeRV;
    datas().SetSubscribed(c.subscribed);
    datas().SetFakeRVRetryUsed(c.freeUsed);
    lose().m_useReviveNotRetry = c.revive;
    lose().m_showOnlyNextBtn = c.onlyNext;
    lose().Init(c.skip);
    // No frame runs after Init, so this is the state before the no-thanks delay has counted at
    // all.
    EXPECT_EQ(Shown(), c.shown);
    // The delay runs just where no-thanks is still to come: with ads off or the next button alone
    // there is nothing to decline, and a subscriber has no-thanks from the start. The "free retry"
    // row gives true && !false && !false, so it runs.
    EXPECT_EQ(lose().noThanksDelayRunning(), c.ads && !c.onlyNext && !c.subscribed);
    EXPECT_TRUE(lose().CanClick());
  }
}

TEST_F(LosePopupTest, NoThanksShowsAfterItsDelayAndReloadsTheLostLevelThroughTheMenu) {
  WithVideos();
  // With the free chance used, the video retry is the button on offer, so the click on it further
  // down is a real attempt.
  datas().SetFakeRVRetryUsed(true);
  StartLevel();
  // A Ref tests false once its object is gone, which is how the test sees later that the lost
  // level was torn down and not reused.
  engine::Ref<Level> lost = game().level();
  const int index = game().currentLevelIndex();
  const uint64_t coins = datas().GetCurrencyValue("Coin");
  Lose();
  PushButton& noThanks = *lose().m_noThanksBtn;
  const float delay = ApplicationManager::config().ui.noThankBtnApparitionDelay;
  // Keeps the wait below long enough to mean something. A delay of 2.7 s gives (2.7 - 0.7) * 60 =
  // 120 frames: with the 0.4 s already gone that is 2.4 s, still 0.3 s short of the delay, and the
  // 60 frames after it cover the rest.
  ASSERT_GT(delay, 1.0f);
  // The popup opened about 0.4 s ago; the delay runs from Init.
  driver->RunUntil([&] { return noThanks.node().activeSelf(); }, static_cast<int>((delay - 0.7f) * 60.0f));
  EXPECT_FALSE(noThanks.node().activeSelf()) << "not before the delay";
  ASSERT_TRUE(driver->RunUntil([&] { return noThanks.node().activeSelf(); }, 60)) << "shown once the delay is over";

  noThanks.InvokeOnClick();
  EXPECT_FALSE(lose().CanClick());
  lose().m_retryRVBtn->InvokeOnClick();
  EXPECT_TRUE(asked.empty()) << "no choice once no thanks was pressed";
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_FALSE(lost) << "a fresh attempt was built";
  EXPECT_EQ(game().currentLevelIndex(), index) << "the same level";
  EXPECT_EQ(datas().totalLevelDoneCount(), 0);
  EXPECT_EQ(datas().GetCurrencyValue("Coin"), coins);
  EXPECT_EQ(game().gameState(), GameState::InMenu);

  // A subscriber may decline at once.
  datas().SetSubscribed(true);
  StartLevel();
  Lose();
  // Lose returns when the buttons are in, about 0.4 s after the popup opened, so the delay of more
  // than 1 s cannot have brought this button.
  EXPECT_TRUE(lose().m_noThanksBtn->node().activeSelf());
}

TEST_F(LosePopupTest, TheFreeRetryIsGivenOnceAndThenOnlyAVideoOffersIt) {
  WithVideos();
  StartLevel();
  const int index = game().currentLevelIndex();
  Lose();
  ASSERT_EQ(Shown(), std::vector<std::string>{"retryFakeRVBtn"});
  lose().m_retryFakeRVBtn->InvokeOnClick();
  lose().m_retryFakeRVBtn->InvokeOnClick();  // a second tap changes nothing
  EXPECT_TRUE(lose().retryOrReviveValidated());
  // Ten frames are about 0.17 s, inside the 0.3 s that the popup stays up after a choice.
  driver->RunFrames(10);
  EXPECT_TRUE(lose().node().activeSelf()) << "the popup closes 0.3 s after the choice";
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_EQ(game().currentLevelIndex(), index) << "a retry reloads the lost level";
  EXPECT_TRUE(datas().fakeRVRetryUsed());
  EXPECT_TRUE(SavedOnDisk().fakeRVRetryUsed) << "the used chance reached the save file";
  EXPECT_TRUE(asked.empty()) << "the free retry plays no video";

  // Nothing is reset between the two losses: the flag set by the first is what turns the offer
  // from retryFakeRVBtn into retryRVBtn.
  StartLevel();
  Lose();
  ASSERT_EQ(Shown(), std::vector<std::string>{"retryRVBtn"}) << "the next loss offers the video";
  EXPECT_TRUE(lose().m_retryRVBtn->isInteractable()) << "a video can be watched";
}

TEST_F(LosePopupTest, AVideoChoosesOnlyWhenItRewardsAndAPaidChanceUsesUpTheFreeOne) {
  WithVideos();
  // WithVideos has turned the free chance on. With it off, the paid button shows while the used
  // flag is still false, so the check on that flag after the reward proves that the video set it.
  ApplicationManager::config().application.enableFakeRV = false;
  StartLevel();
  const int index = game().currentLevelIndex();
  Lose();
  PushButton& retry = *lose().m_retryRVBtn;
  ASSERT_TRUE(retry.node().activeSelf());

  struct Case {
    const char* name;
    RewardedVideoEvent event;
  };
  // The popup is not reopened between the two outcomes, so the second pass also shows that the
  // first one left the button usable.
  for (const Case& c : {Case{"failed", RewardedVideoEvent::Failed}, Case{"closed before its reward", RewardedVideoEvent::Closed}}) {
    SCOPED_TRACE(c.name);
    retry.InvokeOnClick();
    EXPECT_FALSE(lose().CanClick()) << "nothing else is chosen while the video plays";
    Report(c.event);
    EXPECT_TRUE(lose().CanClick()) << "every choice is available again";
    EXPECT_FALSE(lose().retryOrReviveValidated());
    // Thirty frames are 0.5 s, longer than the 0.3 s after which a choice that counted would have
    // closed the popup.
    driver->RunFrames(30);
    EXPECT_TRUE(lose().node().activeSelf());
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"RV_LosePopUp_Retry", "RV_LosePopUp_Retry"}));

  retry.InvokeOnClick();
  Report(RewardedVideoEvent::Rewarded);
  EXPECT_TRUE(lose().retryOrReviveValidated());
  EXPECT_FALSE(lose().CanClick());
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_EQ(game().currentLevelIndex(), index);
  EXPECT_TRUE(datas().fakeRVRetryUsed()) << "a paid second chance uses up the free one";

  // Without a video to watch the button is greyed, and a tap that gets through starts nothing.
  videoReady = false;
  StartLevel();
  Lose();
  ASSERT_TRUE(lose().m_retryRVBtn->node().activeSelf());
  EXPECT_FALSE(lose().m_retryRVBtn->isInteractable());
  lose().m_retryRVBtn->InvokeOnClick();
  // A refused request must not lock the popup the way a playing video does, or the player would be
  // stuck on it.
  EXPECT_TRUE(lose().CanClick());
  driver->RunFrames(30);
  EXPECT_TRUE(lose().node().activeSelf());
}

TEST_F(LosePopupTest, AVideoSkipCountsTheLevelAsDoneAndLoadsTheNextOne) {
  WithVideos();
  datas().SetFakeRVRetryUsed(true);
  StartLevel();
  const int index = game().currentLevelIndex();
  const uint64_t coins = datas().GetCurrencyValue("Coin");
  game().level()->FinishGame(false);
  ASSERT_TRUE(driver->RunUntil([this] { return ui()->activePopup() == &lose(); }, 300));
  // Asks for the skip offer directly, whatever this loss would have offered by itself. The 40
  // frames after it, about 0.67 s, let the buttons come in.
  lose().Init(true);
  driver->RunFrames(40);
  ASSERT_EQ(Shown(), std::vector<std::string>{"skipRVBtn"});
  lose().m_skipRVBtn->InvokeOnClick();
  EXPECT_EQ(asked, std::vector<std::string>{"RV_LosePopUp_Skip"});
  Report(RewardedVideoEvent::Rewarded);
  EXPECT_TRUE(lose().skipValidated());
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_EQ(datas().totalLevelDoneCount(), 1) << "the skip counts as a done level";
  EXPECT_EQ(datas().levelProgression(), 1);
  // A retry would leave the index where it was; the skip has to move it on by one.
  EXPECT_EQ(game().currentLevelIndex(), index + 1) << "the next level is loaded";
  EXPECT_EQ(datas().GetCurrencyValue("Coin"), coins) << "a skip pays nothing";
  EXPECT_EQ(SavedOnDisk().totalLevelDoneCount, 1) << "the skip reached the save file";
  EXPECT_EQ(game().gameState(), GameState::InMenu);

  // The free skip does the same without a video.
  datas().SetFakeRVRetryUsed(false);
  StartLevel();
  game().level()->FinishGame(false);
  ASSERT_TRUE(driver->RunUntil([this] { return ui()->activePopup() == &lose(); }, 300));
  lose().Init(true);
  driver->RunFrames(40);
  ASSERT_EQ(Shown(), std::vector<std::string>{"skipFakeRVBtn"});
  lose().m_skipFakeRVBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_EQ(datas().totalLevelDoneCount(), 2);
  EXPECT_EQ(game().currentLevelIndex(), index + 2);
  // Still the one request from the paid skip, so the free skip went nowhere near the ad door.
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(LosePopupTest, ARevivePlaysOnWithTheBuildingAsItStands) {
  WithVideos();
  // Set on the popup before the loss, so that the offer made when it opens is a revive and not a
  // retry.
  lose().m_useReviveNotRetry = true;
  StartLevel();
  engine::Ref<Level> level = game().level();
  Lose();
  // Keyed by node, so a piece is known by identity: a building rebuilt with equal pieces in equal
  // places would still fail.
  std::map<engine::Node*, glm::vec3> pieces;
  for (const auto& element : level->m_buildingElements) {
    if (element) pieces[&element->node()] = element->node().position();
  }
  ASSERT_FALSE(pieces.empty());
  ASSERT_EQ(Shown(), std::vector<std::string>{"reviveFakeRVBtn"});
  lose().m_reviveFakeRVBtn->InvokeOnClick();
  // Gathered on each check of the condition, since a menu that came and went would no longer show
  // once the popup has closed.
  bool menuShown = false;
  ASSERT_TRUE(driver->RunUntil([&] {
    menuShown = menuShown || menu().node().activeSelf();
    return !lose().node().activeSelf();
  }, 300));
  EXPECT_FALSE(menuShown) << "a revive does not go through the menu";
  EXPECT_EQ(game().level(), level.get()) << "the same attempt goes on";
  EXPECT_EQ(game().gameState(), GameState::InGame);
  // The count goes up although the button pressed was the free one.
  EXPECT_EQ(game().currentLevelAdsWatchedToContinue(), 1);
  EXPECT_EQ(ui()->currentPanel(), &hud()) << "the HUD stays";
  EXPECT_EQ(ui()->activePopup(), nullptr);
  EXPECT_TRUE(datas().fakeRVRetryUsed());
  // An entry must be one of the pieces noted at the loss and lie within 0.0001 of its old place.
  // The count after the loop catches a piece that has gone missing.
  for (const auto& element : level->m_buildingElements) {
    ASSERT_TRUE(element);
    auto it = pieces.find(&element->node());
    ASSERT_NE(it, pieces.end()) << element->node().name() << " is a piece the loss did not have";
    EXPECT_LT(glm::distance(it->second, element->node().position()), 1e-4f) << element->node().name();
  }
  EXPECT_EQ(level->m_buildingElements.size(), pieces.size());
  EXPECT_EQ(datas().totalLevelDoneCount(), 0);

  // Play goes on: the level's bombs are back, the boom button with them, and a new detonation
  // is decided again by the height check.
  BombManager* bombs = level->bombManager();
  ASSERT_NE(bombs, nullptr);
  EXPECT_EQ(bombs->bombStock(), level->m_startBombStock);
  EXPECT_FALSE(bombs->bombsHaveExploded);
  EXPECT_FALSE(level->gameIsFinished);
  ASSERT_TRUE(hud().m_boomButton);
  auto* boomRow = hud().m_boomButton->node().GetComponentInParent<MoveAndFadeRectTransform>();
  ASSERT_NE(boomRow, nullptr);
  EXPECT_TRUE(boomRow->isVisible()) << "the boom button's row is back";
  BuildingElement* target = level->m_buildingElements.front().get();
  ASSERT_NE(bombs->PlaceBomb(target->node().position(), &target->node()), nullptr);
  EXPECT_EQ(bombs->bombStock(), level->m_startBombStock - 1);
  bool decided = false;
  // The result passed to the callback is ignored: the test wants a verdict on the revived attempt,
  // won or lost. The subscription is held in a local for as long as the wait lasts.
  engine::Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool) { decided = true; });
  bombs->ExplodeAllBombs();
  // Up to 3000 frames, 50 s, for the blast to play out and the attempt to be decided.
  EXPECT_TRUE(driver->RunUntil([&] { return decided; }, 3000)) << "the revived attempt is decided again";
  EXPECT_EQ(game().gameState(), GameState::EndGame);
}

TEST_F(LosePopupTest, TheBackKeyClosesThePopupAtOnceWithoutAChoiceAndNothingLeavesTwice) {
  WithVideos();
  StartLevel();
  const int index = game().currentLevelIndex();
  Lose();
  int loads = 0;
  engine::Subscription counting = GameManager::onLevelLoaded.Subscribe([&] { ++loads; });
  PressBack();
  EXPECT_FALSE(lose().CanClick()) << "closing";
  EXPECT_EQ(ui()->activePopup(), nullptr);
  EXPECT_FALSE(lose().retryOrReviveValidated());
  EXPECT_FALSE(lose().skipValidated());
  // No choice delay: the fade to the menu starts when the hide duration is over.
  const int hideFrames = static_cast<int>(lose().m_hideDuration * 60.0f) + 2;
  ASSERT_TRUE(driver->RunUntil([this] { return lose().leavingThroughMenu(); }, hideFrames));
  // Pressed while the popup is already leaving; the return to the menu must go on undisturbed.
  PressBack();
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  EXPECT_EQ(game().currentLevelIndex(), index) << "the lost level again";
  EXPECT_FALSE(datas().fakeRVRetryUsed()) << "no chance was used";
  EXPECT_EQ(datas().totalLevelDoneCount(), 0);

  // Back while a choice is on its way out (the popup is still the active one) leaves only once.
  StartLevel();
  Lose();
  // The return above has already loaded a level, so the count starts again for the second part.
  loads = 0;
  lose().m_retryFakeRVBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return lose().leavingThroughMenu(); }, 60));
  PressBack();
  PressBack();
  ASSERT_TRUE(driver->RunUntil([this] { return BackOnTheMenu(); }, 600));
  // Two more seconds, so that a second reload set off by the extra presses would have time to show
  // in `loads`.
  driver->RunFrames(120);
  EXPECT_EQ(loads, 1) << "one fade, one reload";
  EXPECT_TRUE(MenuReady());
}

}  // namespace
}  // namespace Tolvek
