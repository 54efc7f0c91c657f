// The win panel in the game as it is built: the reward of the level (at least the configured
// default), the unlock gauge toward the next item of the win panel's list, which collect a win
// offers (ads, subscriber, free multiply, the delayed no-thanks),
// the multiplied collects through a scripted ad door, and the reward credited exactly once
// whatever the player presses and whenever the panel goes.
#include "app/application_manager.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "ui/meta/flying_currency.h"
#include "ui/meta/item_unlock_gauge.h"
#include "ui/meta/money_top_canvas.h"
#include "ui/meta/reward_gauge_multiplier.h"
#include "platform/device/data_folder.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "support/temp_folder.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"
#include "ui/screens/shop_item_icons.h"
#include "ui/screens/win_panel.h"

#include <gtest/gtest.h>

namespace Tolvek {
namespace {

using AdsManagement::RewardedVideoEvent;

// Boots the real game for each test and leaves it at the menu. A test first picks its ads with
// WithVideos or WithoutAds if they matter, goes through StartLevel and Win, and then presses the
// collect buttons; ShowAgain replays the panel without another level. Video outcomes come from
// Report, and requests for videos and interstitials both end up in asked. MenuReady marks the end
// of the boot and also the return to the menu after a collect.
class WinPanelTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  std::vector<std::string> asked;
  // Looked up by the doors at each call, so changing it during a test takes effect at the next
  // request.
  bool videoReady = true;
  UIServices::RewardedVideoCallback pendingVideo;

  void SetUp() override {
    engine::DataFolder::SetPath(folder.path());
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    engine::Input::Reset();
    // One of the conditions of MenuReady, so a value left by an earlier test would count for this
    // boot.
    GameManager::levelLoaded = false;
    auto loaded = LoadConfiguration();
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 600));
    // The daily gift's toast and the menu's show are over.
    driver->RunFrames(120);
  }
  void TearDown() override {
    systems.reset();
    driver.reset();
    engine::Input::Reset();
    engine::DataFolder::Reset();
  }

  // Ads on and a rewarded-video door the test answers.
  void WithVideos() {
    // The config flag and the service door are changed together so that they agree. The config
    // belongs to the booted application, so this works only after SetUp.
    ApplicationManager::config().application.enableAds = true;
    UIServices services = UIServices::Get();
    services.isAdsEnabled = [] { return true; };
    services.canWatchRewardedVideo = [this](const std::string&) { return videoReady; };
    services.showRewardedVideo = [this](UIServices::RewardedVideoCallback callback, const std::string& placement) {
      asked.push_back(placement);
      // The placement is already noted when the request is refused, but the callback is dropped:
      // nothing will answer it later.
      if (!videoReady) return false;
      pendingVideo = std::move(callback);
      return true;
    };
    services.showInterstitial = [this](const std::string& placement) {
      asked.push_back(placement);
      // Noted in the same list as the videos, then declined, so no interstitial has to be ended
      // before the game can go on.
      return false;
    };
    UIServices::Set(services);
  }
  // The plain collect: a game without ads.
  void WithoutAds() {
    ApplicationManager::config().application.enableAds = false;
    UIServices services = UIServices::Get();
    services.isAdsEnabled = [] { return false; };
    UIServices::Set(services);
  }
  void Report(RewardedVideoEvent event) {
    // Taken out before the call, so a second Report without a new request fails at the next line.
    auto callback = std::exchange(pendingVideo, nullptr);
    ASSERT_TRUE(callback) << "no video was asked for";
    callback(event);
  }

  static MainSceneUIManager* ui() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>() : nullptr;
  }
  // Stricter than a clickable menu: the HUD and the win panel must exist and be switched off too.
  // After a collect this means the win panel has finished closing, so the balance checked then is
  // the final one.
  bool MenuReady() const {
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    GamePanel* hud = manager ? manager->GetPanel<GamePanel>() : nullptr;
    WinPanel* win = manager ? manager->GetPanel<WinPanel>() : nullptr;
    return GameManager::levelLoaded && menu && menu->CanClick() && !menu->isShowing() && hud &&
           !hud->node().activeSelf() && win && !win->node().activeSelf();
  }
  WinPanel& win() { return *ui()->GetPanel<WinPanel>(); }
  GamePanel& hud() { return *ui()->GetPanel<GamePanel>(); }
  MainPanel& menu() { return *ui()->GetPanel<MainPanel>(); }
  GameManager& game() { return *GameManager::instance(); }
  GameDatas& datas() { return ApplicationManager::datas(); }
  uint64_t Coins() { return datas().GetCurrencyValue("Coin"); }
  // Made unsigned once here, so sums with the uint64_t balances need no casts in the tests.
  uint64_t DefaultGain() { return static_cast<uint64_t>(ApplicationManager::config().meta.defaultLevelMainCurrencyGain); }

  void StartLevel() {
    menu().m_startBtn->InvokeOnClick();
    // The menu must also be switched off, not just covered, before a level counts as started.
    ASSERT_TRUE(driver->RunUntil(
        [this] { return dynamic_cast<GamePanel*>(ui()->currentPanel()) && hud().CanClick() && !menu().node().activeSelf(); },
        120));
  }
  // Wins the level in play with `collected` coins and waits for the panel's buttons.
  void Win(int collected = 0) {
    // Overwrites what the level has gathered so far, just before it ends. With the default of 0
    // the panel pays DefaultGain.
    game().level()->softCurrencyCollected = collected;
    game().level()->FinishGame(true);
    ASSERT_TRUE(driver->RunUntil([this] { return ui()->currentPanel() == &win() && win().buttonsRevealed(); }, 900));
  }
  // The panel enabled and revealed again, as at the next win (the level stays).
  void ShowAgain() {
    // Switching the node off and on makes the panel set itself up anew from the current data. Each
    // call counts as another win for the unlock gauge, which moves on by one step.
    win().node().SetActive(false);
    win().node().SetActive(true);
    win().ShowPanel(0.0f, true);
    ASSERT_TRUE(driver->RunUntil([this] { return win().buttonsRevealed(); }, 300));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (PushButton* button : win().AllButtons()) {
      // Looks at the button's own switch, in the order of AllButtons, so the expected lists are
      // compared in that order.
      if (button->node().activeSelf()) names.push_back(button->node().name());
    }
    return names;
  }
  // The cast rounds down, so one frame is added to get past the time asked for: 0.5 seconds become
  // 31 frames at 60 a second.
  void Seconds(float seconds) { driver->RunFrames(static_cast<int>(seconds * 60.0f) + 1); }
  SavedDatas SavedOnDisk() {
    // Waits for pending saves first, so the file read next is not an older one.
    datas().FinishBackgroundSaves();
    auto loaded = ReadSaveFile(engine::DataFolder::PathOf("product.sav"));
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    return loaded ? loaded.Value() : SavedDatas{};
  }
};

TEST_F(WinPanelTest, TheRewardIsTheLevelsCoinsRaisedToTheDefault) {
  WithoutAds();
  StartLevel();
  Win();
  struct Case {
    int collected;
    uint64_t reward;
    const char* why;
  };
  const uint64_t floor = DefaultGain();
  // With a default of 50, for example, 0 and 49 both pay 50 and 200 pays 200; the subscriber's
  // button then shows 250, 250 and 1000.
  const Case cases[] = {
      {0, floor, "nothing collected: the default"},
      {static_cast<int>(floor) - 1, floor, "just under the default"},
      {static_cast<int>(floor) + 150, floor + 150, "more than the default: what was collected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    game().level()->softCurrencyCollected = c.collected;
    // The panel works out the reward when it is shown, so the new total has to be in place before.
    ShowAgain();
    EXPECT_EQ(win().collectedCurrency(), c.reward);
    EXPECT_EQ(win().m_normalCollectBtn->ValueText(), std::to_string(c.reward));
    EXPECT_EQ(win().m_VIPCollectBtn->CounterValue(), static_cast<float>(c.reward * 5)) << "the subscriber collect pays five times";
  }
}

TEST_F(WinPanelTest, EachWinOffersTheCollectItsAdsPlayerAndFreeMultiplyAllow) {
  WithVideos();
  StartLevel();
  Win();
  struct Case {
    const char* name;
    bool ads, fakeRV, subscribed, freeUsed;
    std::vector<std::string> shown;  // at once
    bool gauge, noThanksLater;
  };
  // The rows follow an order of choices: without ads there is just the plain collect, a subscriber
  // comes next, then the free multiply while it is unused, and last the video. The gauge shows
  // with ads on and no subscription. The no-thanks button comes with ads on unless an unused free
  // multiply is available, which holds for the subscriber rows as well.
  const Case cases[] = {
      {"ads off", false, true, false, false, {"normalCollectBtn"}, false, false},
      {"subscriber", true, true, true, true, {"VIPCollectBtn"}, false, true},
      {"subscriber, free multiply still unused", true, true, true, false, {"VIPCollectBtn"}, false, false},
      {"first win with the free multiply", true, true, false, false, {"FakeRVMultiplyCollectBtn"}, true, false},
      {"free multiply used", true, true, false, true, {"RVMultiplyCollectBtn"}, true, true},
      {"free multiply off", true, false, false, false, {"RVMultiplyCollectBtn"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplicationManager::config().application.enableAds = c.ads;
    ApplicationManager::config().application.enableFakeRV = c.fakeRV;
    UIServices services = UIServices::Get();
    // Copied into the lambda, because the door stays installed after this row and must not refer
    // to it.
    services.isAdsEnabled = [ads = c.ads] { return ads; };
    UIServices::Set(services);
    datas().SetSubscribed(c.subscribed);
    datas().SetFakeRVclaimMultiplierUsed(c.freeUsed);
    ShowAgain();
    // Two frames are far less than the delay, so Shown lists what is offered at once; the wait
    // below then passes the delay by 0.2 seconds.
    driver->RunFrames(2);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(win().m_RVMultiplierManager->node().activeSelf(), c.gauge);
    Seconds(ApplicationManager::config().ui.noThankBtnApparitionDelay + 0.2f);
    EXPECT_EQ(win().m_noThanksBtn->node().activeSelf(), c.noThanksLater);
  }
}

TEST_F(WinPanelTest, EachWinFillsTheUnlockGaugeBeforeTheButtonsAndTheFourthGivesItsItem) {
  WithoutAds();
  const auto& list = ApplicationManager::assets().winPanelUnlockableContentArray;
  ASSERT_GE(list.size(), 2u);
  // The numbers below rest on this: with 4 wins per item, each win adds a quarter.
  ASSERT_EQ(ApplicationManager::config().meta.levelCountToUnlockBonus, 4);
  ItemUnlockGauge* gauge = win().m_itemUnlockGaugeMoveAndFade->node().GetComponent<ItemUnlockGauge>();
  ASSERT_NE(gauge, nullptr) << "the gauge sits in its place on the panel";
  StartLevel();
  // Win() would wait until the buttons are out, and the gauge has finished filling by then, so the
  // level is ended by hand to catch the gauge moving.
  game().level()->FinishGame(true);
  ASSERT_TRUE(driver->RunUntil([&] { return ui()->currentPanel() == &win() && gauge->isAnimating(); }, 900))
      << "the gauge fills on the panel";
  EXPECT_TRUE(gauge->node().activeInHierarchy());
  EXPECT_FALSE(win().buttonsRevealed()) << "the buttons wait for the gauge";
  EXPECT_EQ(gauge->m_rewardContent, list[0]);
  ASSERT_NE(gauge->m_perviewImg->sprite(), nullptr);
  // Compares the textures, so it holds even if the icon function builds a new sprite for each
  // call.
  EXPECT_EQ(gauge->m_perviewImg->sprite()->texture, ShopItemIconSprite(*list[0]).texture) << "it previews the item";
  ASSERT_TRUE(driver->RunUntil([this] { return win().buttonsRevealed(); }, 600));
  EXPECT_FLOAT_EQ(datas().levelGiftProgression(), 0.25f);
  EXPECT_EQ(gauge->m_completionPercentTxt->text(), "25%");

  // Three more wins: the fourth completes the gauge, gives its item and starts again from 0.
  for (int wins = 2; wins <= 4; ++wins) {
    SCOPED_TRACE(wins);
    // Checked before the next win is shown, so it covers the state after one, two and three wins:
    // 25, 50 and 75 percent do not give the item yet.
    EXPECT_FALSE(datas().IsContentUnlocked(*list[0]));
    ShowAgain();
    // On the fourth win the item is given, yet the gauge still names it; the switch to the next
    // item comes with the win after.
    EXPECT_EQ(gauge->m_rewardContent, list[0]);
  }
  EXPECT_FLOAT_EQ(datas().levelGiftProgression(), 0.0f);
  EXPECT_TRUE(datas().IsContentUnlocked(*list[0]));
  ShowAgain();
  EXPECT_EQ(gauge->m_rewardContent, list[1]) << "the next win leads to the next item";
  EXPECT_FLOAT_EQ(datas().levelGiftProgression(), 0.25f);
}

TEST_F(WinPanelTest, APlainCollectCreditsTheWholeRewardAtOnceAndOnlyOnceAndTheBarCountsTheCoinsIn) {
  WithoutAds();
  StartLevel();
  // Read before the win, so the exact sum checked later also shows that winning pays nothing by
  // itself until a button is pressed.
  const uint64_t before = Coins();
  Win();
  MoneyTopCanvas* bar = MoneyTopCanvas::Instance();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(win().m_normalCollectBtn->node().activeSelf()) << "without ads: the plain collect";
  win().m_normalCollectBtn->InvokeOnClick();
  // No frame has run since the press, so the credit cannot depend on the coins' flight or on the
  // counting animation.
  EXPECT_EQ(Coins(), before + DefaultGain()) << "the wallet has it all at the start of the count";
  // Two more presses in the same frame, before the panel has had a chance to update its buttons.
  win().m_normalCollectBtn->InvokeOnClick();
  win().m_normalCollectBtn->InvokeOnClick();
  driver->RunFrames(3);
  EXPECT_EQ(Coins(), before + DefaultGain()) << "a second press pays nothing";
  // The wallet and the bar differ on purpose here: the bar may still be below the balance, and has
  // to match it once the menu is back.
  EXPECT_LT(bar->GetCounter("Coin")->finalCurrency(), static_cast<double>(before + DefaultGain()))
      << "the bar waits for the coins";
  ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 900));
  EXPECT_EQ(Coins(), before + DefaultGain());
  EXPECT_DOUBLE_EQ(bar->GetCounter("Coin")->finalCurrency(), static_cast<double>(before + DefaultGain()));
  EXPECT_EQ(SavedOnDisk().currencyDictionary["Coin"], before + DefaultGain());
}

TEST_F(WinPanelTest, ThePanelClosingWhileTheCoinsFlyChangesNothingOfTheCredit) {
  WithoutAds();
  StartLevel();
  const uint64_t before = Coins();
  Win();
  win().m_normalCollectBtn->InvokeOnClick();
  // Long enough for the coins to have started and too short for them to have landed; the check on
  // the pool confirms it.
  driver->RunFrames(10);
  ASSERT_NE(UIToUIFlyingElementPool::instance(), nullptr);
  EXPECT_FALSE(UIToUIFlyingElementPool::instance()->activeElements().empty()) << "coins are in the air";
  // The panel goes at once, its coins still flying.
  ui()->OpenPanel<MainPanel>(0.0f, true, true, false, true);
  // Five seconds, enough for the coins to finish after their panel has gone. They must leave the
  // pool and bring the bar to the full sum without crediting anything again.
  driver->RunFrames(300);
  EXPECT_FALSE(win().node().activeSelf());
  EXPECT_EQ(Coins(), before + DefaultGain());
  EXPECT_TRUE(UIToUIFlyingElementPool::instance()->activeElements().empty());
  EXPECT_DOUBLE_EQ(MoneyTopCanvas::Instance()->GetCounter("Coin")->finalCurrency(),
                   static_cast<double>(before + DefaultGain()));
}

TEST_F(WinPanelTest, MultipliedCollectsPayTheGaugesZoneOnceAndAFailedVideoGivesTheChoiceBack) {
  WithVideos();
  ApplicationManager::config().application.enableFakeRV = true;
  // With the free multiply used up, the panel offers the video button instead.
  datas().SetFakeRVclaimMultiplierUsed(true);
  StartLevel();
  const uint64_t before = Coins();
  Win();
  ASSERT_TRUE(win().m_RVMultiplyCollectBtn->node().activeSelf());
  RewardGaugeMultiplier& gauge = *win().m_RVMultiplierManager;
  driver->RunFrames(20);
  win().m_RVMultiplyCollectBtn->InvokeOnClick();
  ASSERT_EQ(asked.back(), WinPanel::kMultiplyPlacement);
  EXPECT_TRUE(gauge.alreadyClicked);
  // The failure has to undo the press completely: the gauge released, the panel clickable and no
  // coins paid, or the player would be left without a collect.
  Report(RewardedVideoEvent::Failed);
  EXPECT_FALSE(gauge.alreadyClicked) << "a failed video gives the gauge back";
  EXPECT_TRUE(win().CanClick());
  EXPECT_EQ(Coins(), before);

  driver->RunFrames(13);
  win().m_RVMultiplyCollectBtn->InvokeOnClick();
  // Read after the press, when the gauge has stopped, and before the reward, so the expected sum
  // uses the zone the player hit. With a default of 50 and a multiplier of 3 that is 150.
  const int multiplier = gauge.currentMultiplier;
  Report(RewardedVideoEvent::Rewarded);
  driver->RunFrames(20);
  EXPECT_EQ(Coins(), before + DefaultGain() * static_cast<uint64_t>(multiplier)) << "the zone where the press stopped";
  EXPECT_TRUE(win().hasCollectedRVReward());
  // A further press after the reward; the balance at the menu must still hold one payment.
  win().m_RVMultiplyCollectBtn->InvokeOnClick();
  ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 900));
  EXPECT_EQ(Coins(), before + DefaultGain() * static_cast<uint64_t>(multiplier));
  // Counts this placement alone, since asked also holds the two video requests.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), WinPanel::kInterstitialPlacement), 1) << "one end-of-game interstitial";
}

TEST_F(WinPanelTest, TheFreeMultiplyIsOfferedOnceAndPaysTheStoppedZone) {
  WithVideos();
  ApplicationManager::config().application.enableFakeRV = true;
  StartLevel();
  const uint64_t before = Coins();
  Win();
  // No flag is set for this: the fresh save has not used the free multiply, so the panel offers it
  // on the first win.
  ASSERT_TRUE(win().m_FakeRVMultiplyCollectBtn->node().activeSelf());
  driver->RunFrames(25);
  win().m_FakeRVMultiplyCollectBtn->InvokeOnClick();
  const int multiplier = win().m_RVMultiplierManager->currentMultiplier;
  EXPECT_GE(multiplier, 2);
  // Marked as used by the press itself, before the coins have been counted in.
  EXPECT_TRUE(datas().fakeRVclaimMultiplierUsed());
  ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 900));
  EXPECT_EQ(Coins(), before + DefaultGain() * static_cast<uint64_t>(multiplier));
  // An interstitial request may be in the list, so it is searched for the video's placement and
  // not just expected to be empty.
  EXPECT_TRUE(asked.empty() || std::find(asked.begin(), asked.end(), WinPanel::kMultiplyPlacement) == asked.end())
      << "no video for the free multiply";
  EXPECT_TRUE(SavedOnDisk().fakeRVclaimMultiplierUsed);
}

// Screen rectangle (min x, min y, max x, max y) of a node of the interface, turned or not.
glm::vec4 ScreenRect(engine::Node& node) {
  auto* rect = node.GetComponent<engine::ui::RectTransform>();
  // Brings the layout up to date, since the corners could otherwise be those of an earlier state.
  // A node without a canvas is measured as it stands.
  if (auto* canvas = rect->canvas()) canvas->ForceUpdate();
  // Starts inside out, with the minimum above the maximum, so the first corner sets all four
  // sides. Taking the extremes of all corners gives an upright box around a turned node.
  glm::vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
  for (const glm::vec3& corner : rect->GetWorldCorners()) {
    box = {std::min(box.x, corner.x), std::min(box.y, corner.y), std::max(box.z, corner.x), std::max(box.w, corner.y)};
  }
  return box;
}

// Once revealed: the level's number under the banner is not hidden behind the reward plate, and
// the gold rays turn inside the plate rather than over the banner and the scene.
TEST_F(WinPanelTest, TheBannersLevelShowsAboveTheRewardAndTheRaysStayOnThePlate) {
  StartLevel();
  Win();
  engine::Node* pill = win().m_titleBanner->node().Find("Body/LevelPill");
  engine::Node* plate = win().m_currencyGainCounterDisplay->node().parent();
  ASSERT_NE(pill, nullptr);
  ASSERT_NE(plate, nullptr);
  ASSERT_EQ(plate->name(), "RewardPlate");
  const glm::vec4 level = ScreenRect(*pill);
  const glm::vec4 reward = ScreenRect(*plate);
  // y grows upward, so this compares the pill's bottom edge with the plate's top edge.
  EXPECT_GT(level.y, reward.w) << "the level pill ends above the plate's top";
  // The rays turn about their centre and pulse up to 8% over their size: their whole sweep stays
  // on the plate.
  engine::Node* rays = win().m_burstFx.get();
  ASSERT_NE(rays, nullptr);
  ASSERT_FALSE(rays->children().empty());
  // The rays' canvas is updated within this call, which the corners read directly in the loop
  // below rely on.
  const glm::vec4 hub = ScreenRect(*rays);
  const glm::vec2 centre = (glm::vec2(hub.x, hub.y) + glm::vec2(hub.z, hub.w)) * 0.5f;
  float reach = 0.0f;
  for (const auto& ray : rays->children()) {
    for (const glm::vec3& corner : ray->GetComponent<engine::ui::RectTransform>()->GetWorldCorners()) {
      // The farthest corner of any ray gives the radius of the circle they sweep, so one
      // measurement covers every angle of the turn.
      reach = std::max(reach, glm::distance(glm::vec2(corner), centre));
    }
  }
  // The rays may be measured in the middle of a pulse. Dividing by the current scale undoes it,
  // and 1.08 then applies the largest one: a reach of 103 at scale 1.03 becomes 100 and then 108.
  // The lower limit avoids a division by zero.
  reach *= 1.08f / std::max(rays->localScale().x, 1e-3f);
  // The circle fits the plate when its top, bottom, left and right points do, so four comparisons
  // are enough.
  EXPECT_LE(centre.y + reach, reward.w);
  EXPECT_GE(centre.y - reach, reward.y);
  EXPECT_GE(centre.x - reach, reward.x);
  EXPECT_LE(centre.x + reach, reward.z);
}

}  // namespace
}  // namespace Tolvek
