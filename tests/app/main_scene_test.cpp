// The main scene as the game builds it: the menu first, start opens the HUD and starts the level,
// a won level ends on the win panel, a lost one on the lose popup, and every way back
// (collect, retry, home, back key) fades to the menu over the next level; the player's progress
// is on disk when a level ends.
#include "app/application_manager.h"
#include "app/autoplay/solution_player.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level_registry.h"
#include "gameplay/level/level.h"
#include "platform/device/data_folder.h"
#include "platform/input/input.h"
#include "platform/render/light.h"
#include "platform/scene/headless_driver.h"
#include "daily_gift_claim.h"
#include "support/temp_folder.h"
#include "ui/framework/fade_effects.h"
#include "ui/framework/fade_manager.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/leave_game_popup.h"
#include "ui/screens/lose_popup.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/shop_panel.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/meta/reward_gauge_multiplier.h"
#include "ui/screens/win_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Tolvek {
namespace {

// Boots the whole game headless and drives it with buttons, the back key and counted frames, then
// checks panels, coins, the save file and the gameplay services together. SetUp brings a test to a
// clickable menu, by default with the day's gift claimed; StartLevel goes on to the HUD, and
// FinishGame ends a level without playing it. Derived fixtures change the boot through the virtual
// hooks EditCatalogue, MenuReady and ClaimGiftOnBoot, which SetUp calls. Waits are counted in
// frames of 1/60 s, and most tests come back to the menu before they read the outcome.
class MainSceneTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;

  // Changes the loaded catalogue before the game boots on it.
  virtual void EditCatalogue(GameAssets&) {}

  void SetUp() override {
    // The folder and the class-wide state are settled before the configuration is loaded, since
    // statics left by an earlier test in the process would otherwise reach this boot.
    engine::DataFolder::SetPath(folder.path());
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    engine::Input::Reset();
    // The default MenuReady reads this static, so a true left over would end the boot wait before
    // this test's level exists.
    GameManager::levelLoaded = false;
    auto loaded = LoadConfiguration();
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    // Must come before RegisterGameScenes, which is handed these assets.
    EditCatalogue(loaded.Value().assets);
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 600));
    // When the hook says no, giftClaimed stays false and `offered` stays empty.
    if (ClaimGiftOnBoot()) giftClaimed = testsupport::ClaimDailyGift(*driver, &offered);
  }
  // False leaves the gift popup open after SetUp, for a test that closes it in its own way.
  virtual bool ClaimGiftOnBoot() const { return true; }
  bool giftClaimed = false;
  testsupport::OfferedGift offered;
  virtual bool MenuReady() const { return GameManager::levelLoaded && MenuIsCurrentAndClickable(); }
  void TearDown() override {
    // The systems stand on the driver's runtime and so go before it; the folder path is given up
    // when both are gone.
    systems.reset();
    driver.reset();
    engine::Input::Reset();
    engine::DataFolder::Reset();
  }

  // Null before the main scene has built its manager, so the conditions below can be polled from
  // the first frame of the boot.
  static MainSceneUIManager* ui() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>() : nullptr;
  }
  // The menu has finished showing (the HUD gone).
  bool MenuIsCurrentAndClickable() const {
    // Each step allows for null, since the wait in SetUp calls this while the scenes are still
    // loading.
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    GamePanel* hud = manager ? manager->GetPanel<GamePanel>() : nullptr;
    return menu && menu->CanClick() && !menu->isShowing() && hud && !hud->node().activeSelf();
  }
  bool HudIsCurrentAndClickable() const {
    MainSceneUIManager* manager = ui();
    return manager && dynamic_cast<GamePanel*>(manager->currentPanel()) && manager->currentPanel()->CanClick();
  }
  // This accessor and the two after it dereference at once, so they need the main scene that SetUp
  // has waited for.
  MainPanel& menu() { return *ui()->GetPanel<MainPanel>(); }
  GamePanel& hud() { return *ui()->GetPanel<GamePanel>(); }
  WinPanel& win() { return *ui()->GetPanel<WinPanel>(); }
  // True as soon as the win panel is current, which can be before its buttons are there; a test
  // that clicks one also waits for buttonsRevealed().
  bool WinShown() const {
    MainSceneUIManager* manager = ui();
    return manager && dynamic_cast<WinPanel*>(manager->currentPanel()) != nullptr;
  }
  GameManager& game() { return *GameManager::instance(); }
  // The key is held for one frame and released for another, so the game sees a whole press and the
  // next call is a new one.
  void PressBack() {
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    driver->RunFrames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    driver->RunFrames(1);
  }
  void StartLevel() {
    menu().m_startBtn->InvokeOnClick();
    ASSERT_TRUE(driver->RunUntil([this] { return HudIsCurrentAndClickable() && !menu().node().activeSelf(); }, 120));
  }
  // The record on disk once the saves written in the background have landed.
  SavedDatas SavedOnDisk() {
    ApplicationManager::datas().FinishBackgroundSaves();
    auto loaded = ReadSaveFile(engine::DataFolder::PathOf("product.sav"));
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    // The expectation above has already failed the test when the read did; the empty record lets
    // the caller go on.
    return loaded ? loaded.Value() : SavedDatas{};
  }
};

TEST_F(MainSceneTest, StartOpensTheHudAndAWonLevelIsCollectedAndSavedBeforeTheMenuReturns) {
  EXPECT_EQ(game().gameState(), GameState::InMenu);
  StartLevel();
  EXPECT_EQ(game().gameState(), GameState::InGame);
  EXPECT_FALSE(menu().node().activeSelf()) << "the menu hid while the HUD showed";

  // The balance after the boot's gift, so the checks below compare gains and do not depend on what
  // the gift was.
  const uint64_t before = ApplicationManager::datas().GetCurrencyValue("Coin");
  game().level()->FinishGame(true);
  ASSERT_TRUE(driver->RunUntil([this] { return WinShown() && win().buttonsRevealed(); }, 600));
  // Read while the win panel is still up, so the level is on disk before anything is collected.
  EXPECT_EQ(SavedOnDisk().totalLevelDoneCount, 1) << "the win reached the save file when the level ended";
  const uint64_t reward = static_cast<uint64_t>(ApplicationManager::config().meta.defaultLevelMainCurrencyGain);
  EXPECT_EQ(win().collectedCurrency(), reward) << "a level without coins pays the default";
  // The shipped game has ads and the free multiply: a first win offers it, with the gauge.
  EXPECT_TRUE(win().m_FakeRVMultiplyCollectBtn->node().activeSelf());
  EXPECT_TRUE(win().m_RVMultiplierManager->node().activeSelf());
  for (PushButton* other : {win().m_normalCollectBtn.get(), win().m_RVMultiplyCollectBtn.get(),
                            win().m_VIPCollectBtn.get(), win().m_noThanksBtn.get()}) {
    EXPECT_FALSE(other->node().activeSelf()) << other->node().name();
  }

  // Turns false when the level is destroyed, which shows later that the next one took its place.
  engine::Ref<Level> won = game().level();
  win().m_FakeRVMultiplyCollectBtn->InvokeOnClick();
  // Read straight after the click, before a frame runs and the gauge could move on. A reward of 50
  // at multiplier 3 makes 150.
  const uint64_t paid = reward * static_cast<uint64_t>(win().m_RVMultiplierManager->currentMultiplier);
  // A second tap on the same button; if it counted, the balance would be `before` plus twice
  // `paid`.
  win().m_FakeRVMultiplyCollectBtn->InvokeOnClick();
  driver->RunFrames(20);
  EXPECT_EQ(ApplicationManager::datas().GetCurrencyValue("Coin"), before + paid) << "credited at once, and once";
  // Both parts are needed: the menu being in view does not by itself say that the next level has
  // been built.
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_EQ(ApplicationManager::datas().GetCurrencyValue("Coin"), before + paid);
  EXPECT_FALSE(win().node().activeSelf()) << "the menu replaced the win panel";
  EXPECT_FALSE(won) << "the next level was built under the fade";
  EXPECT_EQ(game().gameState(), GameState::InMenu);
  EXPECT_EQ(SavedOnDisk().currencyDictionary["Coin"], before + paid) << "the collect reached the save file";
  EXPECT_TRUE(SavedOnDisk().fakeRVclaimMultiplierUsed) << "the free multiply is used up";

  // The round trip must be repeatable: another level can be entered from the menu, and home is
  // there to leave it.
  StartLevel();
  EXPECT_TRUE(hud().m_homeBtn->isInteractable());
}

TEST_F(MainSceneTest, ALostLevelRetriesThroughTheMenuWithoutPaying) {
  StartLevel();
  const uint64_t before = ApplicationManager::datas().GetCurrencyValue("Coin");
  game().level()->FinishGame(false);
  ASSERT_TRUE(driver->RunUntil([this] { return dynamic_cast<LosePopup*>(ui()->activePopup()) != nullptr; }, 300));
  LosePopup& lose = *ui()->GetPopup<LosePopup>();
  // The shipped game has ads: the video offers show, and no-thanks comes after its delay.
  driver->RunFrames(40);
  EXPECT_FALSE(lose.m_nextBtn->node().activeSelf());
  EXPECT_FALSE(lose.m_noThanksBtn->node().activeSelf());
  // Up to 400 frames, about 6.7 s, to leave room for the configured delay.
  ASSERT_TRUE(driver->RunUntil([&lose] { return lose.m_noThanksBtn->node().activeSelf(); }, 400));
  lose.m_noThanksBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_EQ(ApplicationManager::datas().GetCurrencyValue("Coin"), before);
  EXPECT_EQ(ApplicationManager::datas().totalLevelDoneCount(), 0);
  EXPECT_FALSE(lose.node().activeSelf());
}

TEST_F(MainSceneTest, HomeAndTheBackKeyLeaveALevelForTheMenu) {
  StartLevel();
  // Watches the attempt that is being left; it tests false once that level is gone.
  engine::Ref<Level> left = game().level();
  PressBack();  // back on the HUD presses home
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_FALSE(left) << "a fresh attempt was built";
  EXPECT_EQ(game().gameState(), GameState::InMenu);

  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));

  // One cover and one uncover, no more: the level built under the cover does not cover the menu
  // again once it is in view.
  FadeManager* fades = FadeManager::instance();
  ASSERT_NE(fades, nullptr);
  // The fade of the trip before must be over, or its remainder would be counted in the frames
  // measured below.
  ASSERT_TRUE(driver->RunUntil([fades] { return !fades->IsFading(); }, 300));
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  const float fade = ApplicationManager::config().ui.fadeTransitionDuration;
  int frames = 0;
  ASSERT_TRUE(driver->RunUntil([this, fades, &frames] {
    // The condition doubles as the counter. It holds only when the menu is ready and both fade
    // effects are off, so a second cover would keep it counting.
    ++frames;
    return MenuIsCurrentAndClickable() && GameManager::levelLoaded && !fades->IsFading() &&
           !fades->m_logoFadeEffect->node().activeSelf() && !fades->m_simpleFadeEffect->node().activeSelf();
  }, 600));
  // With a fade of 0.5 s the limit is (2 * 0.5 + 0.25) * 60 = 75 frames: one cover, one uncover
  // and 15 frames of slack. Another cover alone would take 30 more.
  EXPECT_LE(frames, static_cast<int>((2.0f * fade + 0.25f) * 60.0f)) << "the menu was covered a second time";
}

TEST_F(MainSceneTest, BackOnTheMenuOnlyClosesPopupsAndTheRootQuestionQuitsWhenAccepted) {
  PressBack();
  driver->RunFrames(10);
  EXPECT_EQ(ui()->activePopup(), nullptr) << "back on the menu with no popup does nothing";
  EXPECT_TRUE(MenuIsCurrentAndClickable());

  ui()->Back(true);  // forced, back reaches the root of the history
  auto* question = dynamic_cast<LeaveGamePopup*>(ui()->activePopup());
  ASSERT_NE(question, nullptr) << "the root opens the leave-game question";
  // About 0.67 s for the question to finish showing before the next key; the same pause stands
  // between the later steps.
  driver->RunFrames(40);
  PressBack();
  driver->RunFrames(40);
  EXPECT_EQ(ui()->activePopup(), nullptr) << "back closes the question";
  EXPECT_FALSE(question->node().activeSelf());
  EXPECT_FALSE(driver->runtime().quitRequested());

  // Asked again after the back key closed it: the popup must open afresh from the same root, here
  // and once more below.
  ui()->Back(true);
  driver->RunFrames(40);
  question->m_closeButton->InvokeOnClick();
  driver->RunFrames(40);
  EXPECT_FALSE(question->node().activeSelf()) << "stay closes it";
  EXPECT_FALSE(driver->runtime().quitRequested());

  ui()->Back(true);
  driver->RunFrames(40);
  question->m_acceptButton->InvokeOnClick();
  // Checked without running a frame, so the accept button has to raise the request within the
  // click itself.
  EXPECT_TRUE(driver->runtime().quitRequested()) << "leave quits";
}

TEST_F(MainSceneTest, TheFrameRateCounterFollowsThePlayersSetting) {
  ASSERT_TRUE(ui()->m_fpsCounterTMP);
  EXPECT_FALSE(ui()->m_fpsCounterTMP->node().activeSelf()) << "off for a new player";
  ApplicationManager::datas().SetIsFPSCounterVisible(true);
  // No frame runs between the setter and this check, so the setting must reach the counter at once
  // and not on a later update.
  EXPECT_TRUE(ui()->m_fpsCounterTMP->node().activeSelf());
  // Seventy frames are a little over one second, which gives the counter time to settle on a
  // figure.
  driver->RunFrames(70);
  EXPECT_EQ(ui()->m_fpsCounterTMP->text(), "60 fps") << "headless frames are exactly 1/60 s";
  ApplicationManager::datas().SetIsFPSCounterVisible(false);
  EXPECT_FALSE(ui()->m_fpsCounterTMP->node().activeSelf());
}

TEST_F(MainSceneTest, TheBoomButtonWorksFromTheFirstBombAndPopsUpWhenAllArePlaced) {
  StartLevel();
  Level& level = *game().level();
  BombManager& bombs = *level.bombManager();
  PushButton& boom = *hud().m_boomButton;
  engine::Node& stock = hud().m_bombStockText->node();
  EXPECT_FALSE(boom.isInteractable()) << "nothing to detonate yet";
  EXPECT_EQ(hud().m_bombStockText->text(), std::to_string(bombs.bombStock()));

  // Looked up by the level node's name, so the test follows whatever level the game starts with.
  auto solution = GameplayServices::Levels().Description(level.node().name()).Value()->solution;
  ASSERT_GE(solution.size(), 1u);
  const int stockBefore = bombs.bombStock();
  // One bomb alone, to catch the state between the first bomb and the last: the button can be
  // pressed but is not yet shown.
  ASSERT_EQ(PlaceBombs(level, {solution.front()}).placed, 1);
  driver->RunFrames(40);
  EXPECT_TRUE(boom.isInteractable()) << "interactable from the first placed bomb";
  // With a stock of one the first bomb is also the last and the button has popped up already, so
  // these checks hold only for a larger stock.
  if (stockBefore > 1) {
    EXPECT_FLOAT_EQ(boom.node().localScale().x, 0.0f) << "still hidden while bombs remain";
    EXPECT_NEAR(stock.localScale().x, 1.33f, 1e-3f);
  }

  // Leaves out the bomb already placed; for a solution of one bomb the list is empty.
  std::vector<SolutionBomb> rest(solution.begin() + 1, solution.end());
  PlaceBombs(level, rest);
  ASSERT_EQ(bombs.bombStock(), 0) << "the first level's stored solution uses its whole stock";
  // Lets the two scale animations end before their final sizes are compared.
  driver->RunFrames(40);
  EXPECT_NEAR(boom.node().localScale().x, 1.4f, 1e-3f) << "all placed: the boom button pops up";
  EXPECT_FLOAT_EQ(stock.localScale().x, 0.0f) << "and the stock text is gone";
  EXPECT_TRUE(boom.isLoopBouncing());

  boom.InvokeOnClick();
  EXPECT_FALSE(boom.isInteractable()) << "no second detonation";
  // One second into the detonation the button must still be off, so nothing has switched it on
  // again.
  driver->RunFrames(60);
  EXPECT_FALSE(boom.isInteractable());
}

TEST_F(MainSceneTest, TheDailyGiftIsGivenOnceADayRightAfterTheMenuShows) {
  // A fresh player has shop items left: the gift is one of them, unlocked and worn on claim.
  GameDatas& datas = ApplicationManager::datas();
  EXPECT_TRUE(giftClaimed) << "the first show of the day opens the gift popup";
  ASSERT_NE(offered.content, nullptr) << "shop items remain: the gift is one of them, not coins";
  const UnlockableContent& item = *offered.content;
  EXPECT_EQ(item.claimType, ClaimType::Shop) << "drawn like the shop's random unlock";
  EXPECT_NE(item.index, 0) << "item 0 is owned from the start";
  EXPECT_TRUE(datas.IsContentUnlocked(item));
  EXPECT_EQ(datas.GetCurrentUnlockableContent(item.unlockableContentType).get(), &item) << "worn, as the shop does";
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 0u) << "no coins besides";
  // A new player owns one item of each kind, so the gift's kind must now hold two and the others
  // one. An unlock too many, of whatever kind, shows up as a count that is too high.
  for (const UnlockableContentInfo& info : ApplicationManager::assets().unlockableContentInfoArray) {
    const auto unlocked = datas.GetUnlockableContentData(static_cast<int32_t>(info.unlockableContentType))->unlockedContentList;
    EXPECT_EQ(unlocked.size(), info.unlockableContentType == item.unlockableContentType ? 2u : 1u)
        << "exactly the offered item is unlocked";
  }
  EXPECT_FALSE(datas.hasDailyGiftAvailable());

  // Going through a level makes the menu show again on the same day, which is the moment a second
  // gift would appear.
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_FALSE(testsupport::ClaimDailyGift(*driver)) << "no second popup the same day";
  EXPECT_EQ(datas.GetCurrencyValue("Coin"), 0u);
}

// The gift left unclaimed on boot, to close it another way.
class DailyGiftTest : public MainSceneTest {
 protected:
  bool ClaimGiftOnBoot() const override { return false; }
};

TEST_F(DailyGiftTest, TheBackKeyClosesTheContentGiftAndStillGrantsIt) {
  ItemUnlockPopup* popup = testsupport::OpenDailyGift(*driver);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->m_unlockedItemType, UnlockedItemType::UNLOCKABLECONTENT);
  // Kept from before the popup closes, so the checks afterwards do not have to ask a closed popup.
  const UnlockableContentRef item = popup->content();
  ASSERT_NE(item, nullptr);
  GameDatas& datas = ApplicationManager::datas();
  EXPECT_FALSE(datas.IsContentUnlocked(*item)) << "offered while still locked";
  EXPECT_TRUE(popup->m_unlockableContentIcon->node().activeInHierarchy());
  // An item may have no display name, and the popup then shows its plain name.
  EXPECT_EQ(popup->m_contentNameText->text(), item->displayName.empty() ? item->name : item->displayName);
  PressBack();
  ASSERT_TRUE(driver->RunUntil([popup] { return !popup->node().activeSelf(); }, 300));
  EXPECT_TRUE(datas.IsContentUnlocked(*item)) << "the gift is never lost";
  EXPECT_EQ(datas.GetCurrentUnlockableContent(item->unlockableContentType), item);
  // One press closes one thing: the same back must not go on into the menu's own history.
  EXPECT_TRUE(MenuIsCurrentAndClickable()) << "back closed only the popup";
}

// Every shop item already won by video: no random item remains, so the gift is coins.
class NoShopItemLeftTest : public MainSceneTest {
 protected:
  void EditCatalogue(GameAssets& assets) override {
    for (UnlockableContentInfo& info : assets.unlockableContentInfoArray) {
      for (const UnlockableContentRef& item : info.unlockableContentArray) {
        // Null entries are passed over. Changing Shop to RV keeps an item in the catalogue but
        // takes it out of the random draw, which leaves the gift nothing to pick.
        if (item && item->claimType == ClaimType::Shop) const_cast<UnlockableContent&>(*item).claimType = ClaimType::RV;
      }
    }
  }
};

TEST_F(NoShopItemLeftTest, WithNoRandomItemLeftTheGiftIsTheConfiguredCoinsOnceADay) {
  const uint64_t gift = ApplicationManager::config().meta.dailyMainCurrencyGiftValue;
  ASSERT_TRUE(giftClaimed);
  EXPECT_EQ(offered.content, nullptr);
  EXPECT_EQ(offered.coins, gift);
  // The whole balance can be compared with the gift because a new player starts with no coins.
  EXPECT_EQ(ApplicationManager::datas().GetCurrencyValue("Coin"), gift) << "claiming it gives the coins";
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_EQ(ApplicationManager::datas().GetCurrencyValue("Coin"), gift) << "not again the same day";
  EXPECT_FALSE(testsupport::ClaimDailyGift(*driver)) << "no second popup";
}

TEST_F(MainSceneTest, TheQualitySettingSwitchesTheSunsShadows) {
  auto* sun = engine::Runtime::Get().FindObjectOfType<engine::Light>();
  ASSERT_NE(sun, nullptr);
  // Compared with the player's setting and not with a fixed value, so the test holds whatever the
  // default is.
  EXPECT_EQ(sun->shadows, ApplicationManager::datas().enableShadow() ? engine::LightShadows::Soft : engine::LightShadows::None);
  ApplicationManager::datas().SetEnableShadow(false);  // LOW
  // The light has to follow within the setter's call, as no frame runs before the check.
  EXPECT_EQ(sun->shadows, engine::LightShadows::None);
  ApplicationManager::datas().SetEnableShadow(true);  // MID
  EXPECT_EQ(sun->shadows, engine::LightShadows::Soft);
}

TEST_F(MainSceneTest, TheNoAdsButtonFollowsTheSettingAndHidesOnceNoAdsIsBought) {
  EXPECT_TRUE(menu().m_noAdsBtn->node().activeSelf()) << "the shipped game sells the removal of ads";
  EXPECT_TRUE(menu().m_shopBtn->node().activeSelf()) << "the shop is in the game";
  EXPECT_TRUE(menu().m_settingsBtn->node().activeSelf()) << "the settings are in the game";
  EXPECT_TRUE(menu().m_upgraderMoveAndFade->node().activeSelf()) << "the upgrade cards are on";

  ApplicationManager::config().application.enableNoAdsPurchase = false;
  // The test goes through a level after each change so that the menu shows anew, and it is on that
  // show that the button is checked.
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_FALSE(menu().m_noAdsBtn->node().activeSelf()) << "off by the setting";

  ApplicationManager::config().application.enableNoAdsPurchase = true;
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_TRUE(menu().m_noAdsBtn->node().activeSelf());

  // The setting is still on here, so the purchase alone must hide the button.
  ApplicationManager::datas().SetIAPPurchased(IAPType::NOADS);
  StartLevel();
  hud().m_homeBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuIsCurrentAndClickable() && GameManager::levelLoaded; }, 600));
  EXPECT_FALSE(menu().m_noAdsBtn->node().activeSelf()) << "hidden after the purchase";
}

TEST_F(MainSceneTest, TheShopOpensOverTheMenuWithItsBadgeAndBackLeavesTheMenuCurrent) {
  // Coins enough for a first random item: the badge says so.
  ApplicationManager::datas().currencyDictionary()["Coin"] = 100'000;
  // Writing into the dictionary raises no event, so the change is announced by hand with the same
  // amount; the badge is checked with no frame in between.
  ApplicationManager::onCurrencyChange.Raise("Coin", 100'000);
  PushButtonSkin* skin = menu().m_shopBtn->Skin();
  ASSERT_TRUE(skin->HasNotification());
  EXPECT_TRUE(skin->m_notificationParent->activeSelf());
  menu().m_shopBtn->InvokeOnClick();
  auto* manager = menu().UIManager();
  auto* shop = manager->GetPanel<ShopPanel>();
  ASSERT_TRUE(driver->RunUntil([&] { return manager->currentPanel() == shop && shop->CanClick(); }, 600));
  EXPECT_TRUE(menu().node().activeSelf()) << "opened over the menu";
  EXPECT_FALSE(shop->skinBtns().empty());
  EXPECT_NE(shop->rotatingTransform(), nullptr);

  // Everything the badge promised is bought: no badge once the coins are short.
  ApplicationManager::datas().currencyDictionary()["Coin"] = 0;
  ApplicationManager::onCurrencyChange.Raise("Coin", 0);
  EXPECT_FALSE(skin->m_notificationParent->activeSelf());

  PressBack();
  // The menu's node stays active under the shop the whole time, so the end of the shop is read
  // from the current panel and the shop's own node.
  ASSERT_TRUE(driver->RunUntil([&] { return manager->currentPanel() == &menu() && !shop->node().activeSelf(); }, 600));
  // The list filled while the shop was open is empty again once it has closed.
  EXPECT_TRUE(shop->skinBtns().empty());
  EXPECT_TRUE(MenuIsCurrentAndClickable());
}

TEST_F(MainSceneTest, TheGameplayIsToldWhatThePlayerHasEquippedAsItChanges) {
  // A fresh player wears item 0 of every kind, but for the kind of the day's gift, which is worn.
  std::optional<EquippedOutfit> outfit = GameplayServices::Outfit();
  ASSERT_TRUE(outfit.has_value()) << "the main scene connects the player's equipment";
  ASSERT_NE(offered.content, nullptr);
  EquippedOutfit fresh{"Skin_Classic", "Hair_ShortCrop", "Acc_HardHat"};
  // The content type's value picks the pointer, so the order here must be that of
  // UnlockableContentType. A gift of value 1 overwrites fresh.haircut and leaves the other two at
  // item 0.
  std::string* gifted[] = {&fresh.skin, &fresh.haircut, &fresh.accessory};
  *gifted[static_cast<size_t>(offered.content->unlockableContentType)] = offered.content->contentToLoad;
  EXPECT_EQ(*outfit, fresh);
  GameDatas& datas = ApplicationManager::datas();
  datas.SetCurrentUnlockableContent(UnlockableContentType::CHARACTER_SKIN, 3);
  datas.SetCurrentUnlockableContent(UnlockableContentType::ACCESSORIES, 3);
  // The optional holds a copy taken before the change, so the outfit has to be asked for again.
  outfit = GameplayServices::Outfit();
  ASSERT_TRUE(outfit.has_value());
  EXPECT_EQ(outfit->skin, datas.GetUnlockableContent(UnlockableContentType::CHARACTER_SKIN, 3)->contentToLoad);
  // The haircut was not touched above, so it must still be the one from the start, gifted or not.
  EXPECT_EQ(outfit->haircut, fresh.haircut);
  EXPECT_EQ(outfit->accessory, datas.GetUnlockableContent(UnlockableContentType::ACCESSORIES, 3)->contentToLoad);
  // Makes sure that item 3 really differs from the skin a new player wears; otherwise the checks
  // above would prove no change.
  EXPECT_NE(outfit->skin, "Skin_Classic");
}

// A catalogue whose level file is missing: the game must still leave the player on the menu.
class BrokenLevelTest : public MainSceneTest {
 protected:
  // The only entry in the list, so there is no other level to load in its place.
  void EditCatalogue(GameAssets& assets) override { assets.gameLevels = {"no_such_level"}; }
  // levelLoaded stays false in this fixture, so waiting for it as the base class does would fail
  // SetUp.
  bool MenuReady() const override { return MenuIsCurrentAndClickable(); }
};

TEST_F(BrokenLevelTest, ALevelThatCannotBeBuiltLeavesThePlayerOnTheMenuWithAMessage) {
  driver->RunFrames(30);
  EXPECT_FALSE(GameManager::levelLoaded);
  ASSERT_TRUE(menu().m_levelErrorText);
  EXPECT_TRUE(menu().m_levelErrorText->node().activeInHierarchy()) << "the player is told";
  // Two more seconds for the launch cover to lift, since no loaded level will come to lift it.
  driver->RunFrames(120);
  engine::Node* cover = driver->runtime().activeScene()->FindNode("LaunchGameFade");
  ASSERT_NE(cover, nullptr);
  EXPECT_FALSE(cover->activeSelf()) << "the launch cover is lifted all the same";
  EXPECT_FALSE(menu().m_startBtn->isInteractable());
  // Called directly, round the greyed button, to show that the start itself leads nowhere without
  // a level.
  menu().StartGame();
  driver->RunFrames(30);
  EXPECT_TRUE(MenuIsCurrentAndClickable()) << "never a screen without a way on";
  EXPECT_EQ(game().gameState(), GameState::InMenu);
}

}  // namespace
}  // namespace Tolvek
