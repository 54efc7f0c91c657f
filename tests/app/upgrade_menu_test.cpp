// The menu's upgrade cards in the booted game: buying with coins or with a video (through a
// scripted ad door), the level reaching the save file, and what each upgrade does in play.
#include "app/application_manager.h"
#include "app/engine_systems.h"
#include "app/scenes/scene_builders.h"
#include "config/config_loader.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "ui/meta/upgrade_container.h"
#include "platform/device/data_folder.h"
#include "platform/input/input.h"
#include "platform/scene/headless_driver.h"
#include "support/temp_folder.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_panel.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui_manager.h"

#include <gtest/gtest.h>

namespace Tolvek {
namespace {

using AdsManagement::RewardedVideoEvent;

// Each test boots the real game scenes headless and starts once the menu takes clicks. SetUp then
// swaps the rewarded-video door for one that notes the placement in asked and keeps the callback
// in pendingVideo, so a test clicks a card's button and later answers with Report. Levels and
// balances are read from the live data, and SavedOnDisk reads them back from the file.
class UpgradeMenuTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the members whose code may still use files in it.
  testsupport::TempFolder folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::unique_ptr<EngineSystems> systems;
  std::vector<std::string> asked;
  UIServices::RewardedVideoCallback pendingVideo;

  // The data folder is set before anything loads, so the saves of the test land in its temporary
  // folder. The class-wide state outlives a fixture within one process, hence the resets before
  // each boot.
  void SetUp() override {
    engine::DataFolder::SetPath(folder.path());
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    engine::Input::Reset();
    GameManager::levelLoaded = false;
    auto loaded = LoadConfiguration();
    // A fatal failure here skips the test body but still runs TearDown, which copes with driver
    // and systems that were not created yet.
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    ASSERT_TRUE(loaded.Value().config.application.enableUpgraders);
    driver = std::make_unique<engine::HeadlessDriver>();
    systems = std::make_unique<EngineSystems>(driver->runtime(), EngineSystemsOptions{});
    RegisterGameScenes(driver->runtime(), loaded.Value().config, loaded.Value().assets, {.headless = true});
    driver->runtime().LoadScene("InitScene");
    ASSERT_TRUE(driver->RunUntil([this] { return MenuReady(); }, 600));
    // Videos through a door the test answers.
    UIServices services = UIServices::Get();
    // Returning true accepts the request without giving an outcome; the callback waits until
    // Report. A second accepted request would overwrite the first callback.
    services.showRewardedVideo = [this](UIServices::RewardedVideoCallback callback, const std::string& placement) {
      asked.push_back(placement);
      pendingVideo = std::move(callback);
      return true;
    };
    // The services were copied, changed in one place and are set back whole, so the other doors
    // stay as the boot installed them.
    UIServices::Set(services);
  }
  void TearDown() override {
    // The systems were built on the driver's runtime, so they have to go before it.
    systems.reset();
    driver.reset();
    engine::Input::Reset();
    engine::DataFolder::Reset();
  }

  // Null before a runtime or its manager exists. MenuReady checks for that, while menu() does not
  // and needs the wait in SetUp to have succeeded.
  static MainSceneUIManager* ui() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Get().FindObjectOfType<MainSceneUIManager>() : nullptr;
  }
  bool MenuReady() const {
    MainSceneUIManager* manager = ui();
    auto* menu = manager ? dynamic_cast<MainPanel*>(manager->currentPanel()) : nullptr;
    return GameManager::levelLoaded && menu && menu->CanClick() && !menu->isShowing();
  }
  MainPanel& menu() { return *ui()->GetPanel<MainPanel>(); }
  GameDatas& datas() { return ApplicationManager::datas(); }
  UpgradeContainer& Card(UpgradeType type) {
    for (UpgradeContainer* card : menu().node().GetComponentsInChildren<UpgradeContainer>(true)) {
      if (card->m_upgradeType == type) return *card;
    }
    // A function that returns a reference cannot use ASSERT, so the missing card is recorded as a
    // failure and another card stands in to let the test run on.
    ADD_FAILURE() << "no card for upgrade " << static_cast<int>(type);
    return *menu().node().GetComponentsInChildren<UpgradeContainer>(true).front();
  }
  // Sets a balance the way the wallet does, so the cards hear of it.
  void SetCoins(uint64_t coins) {
    datas().currencyDictionary()["Coin"] = coins;
    // Raised after the write, so a listener that reads the balance during the event finds the new
    // value.
    if (auto* changes = UIServices::Get().onCurrencyChange) changes->Raise("Coin", coins);
  }
  void Report(RewardedVideoEvent event) {
    // Emptied before the call: one request gets one answer, and a callback that asks for another
    // video can store it without losing it here.
    auto callback = std::exchange(pendingVideo, nullptr);
    ASSERT_TRUE(callback) << "no video was asked for";
    callback(event);
  }
  SavedDatas SavedOnDisk() {
    driver->RunFrames(2);
    datas().FinishBackgroundSaves();
    auto loaded = ReadSaveFile(engine::DataFolder::PathOf("product.sav"));
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
    return loaded ? loaded.Value() : SavedDatas{};
  }
};

TEST_F(UpgradeMenuTest, TheMenuShowsOneCardPerUpgrade) {
  const auto cards = menu().node().GetComponentsInChildren<UpgradeContainer>(true);
  ASSERT_EQ(cards.size(), ApplicationManager::config().meta.upgraderConfigArray.size());
  for (UpgradeContainer* card : cards) EXPECT_TRUE(card->node().activeInHierarchy());
}

TEST_F(UpgradeMenuTest, ACoinPurchasePaysThePriceAddsALevelAndIsSaved) {
  SetCoins(1000);
  UpgradeContainer& card = Card(UpgradeType::Upgrade0);
  ASSERT_TRUE(card.m_classicBtn->node().activeSelf());
  // Read before the click, because the price follows the level and has gone up by the time the
  // checks run.
  const uint64_t price = datas().GetCurrentUpgradePrice(UpgradeType::Upgrade0);
  card.m_classicBtn->InvokeOnClick();

  EXPECT_EQ(datas().GetUpgradeLevel(0), 1);
  EXPECT_EQ(datas().GetCurrencyValue("Coin"), 1000 - price);
  EXPECT_TRUE(card.isPunching());
  // No frame has run since the click, so the card must have taken over the next level's price
  // within the click itself.
  EXPECT_EQ(card.currentPrice(), datas().GetCurrentUpgradePrice(UpgradeType::Upgrade0));
  EXPECT_GT(card.currentPrice(), price);
  EXPECT_TRUE(menu().CanClick());
  EXPECT_TRUE(asked.empty());
  // Comes last because SavedOnDisk runs frames, which would move the punch checked above.
  EXPECT_EQ(SavedOnDisk().upgradeLevelsList.at(0), 1);
}

TEST_F(UpgradeMenuTest, AClickThatTheBalanceNoLongerPaysBuysNothing) {
  SetCoins(1000);
  UpgradeContainer& card = Card(UpgradeType::Upgrade1);
  datas().currencyDictionary()["Coin"] = 10;  // spent elsewhere before the card heard of it
  // The card offered this button for 1000 coins and heard nothing of the drop to 10, so the
  // refusal has to come from a check made at the click.
  card.m_classicBtn->InvokeOnClick();
  EXPECT_EQ(datas().GetUpgradeLevel(1), 0);
  EXPECT_EQ(datas().GetCurrencyValue("Coin"), 10u);
}

TEST_F(UpgradeMenuTest, AVideoPaysTheLevelOnlyWhenItRewards) {
  SetCoins(0);
  UpgradeContainer& card = Card(UpgradeType::Upgrade2);
  ASSERT_TRUE(card.m_rvBtn->node().activeSelf());

  for (RewardedVideoEvent outcome : {RewardedVideoEvent::Failed, RewardedVideoEvent::Closed}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    card.m_rvBtn->InvokeOnClick();
    EXPECT_FALSE(menu().CanClick()) << "the menu waits for the video";
    // Another card's click while the video plays is ignored.
    Card(UpgradeType::Upgrade0).m_rvBtn->InvokeOnClick();
    // Had the click on the other card been taken, its callback would have replaced this one and
    // asked would hold an extra entry.
    Report(outcome);
    EXPECT_EQ(datas().GetUpgradeLevel(2), 0);
    EXPECT_EQ(datas().GetUpgradeLevel(0), 0);
    EXPECT_TRUE(menu().CanClick()) << "the menu takes clicks again";
  }
  // Four clicks in two rounds, but two requests: the ignored clicks did not reach the door.
  EXPECT_EQ(asked, (std::vector<std::string>{"RV_FreeUpgrade", "RV_FreeUpgrade"}));

  card.m_rvBtn->InvokeOnClick();
  Report(RewardedVideoEvent::Rewarded);
  EXPECT_EQ(datas().GetUpgradeLevel(2), 1);
  EXPECT_EQ(datas().GetCurrencyValue("Coin"), 0u);
  EXPECT_TRUE(menu().CanClick());
  EXPECT_EQ(SavedOnDisk().upgradeLevelsList.at(2), 1);
}

// What the cards promise, in play: coins only, so the level plays the same.
TEST_F(UpgradeMenuTest, EachUpgradeRaisesTheCoinsItsCardNames) {
  const auto& meta = ApplicationManager::config().meta;
  Level* level = GameManager::instance()->level();
  ASSERT_NE(level, nullptr);

  datas().savedDatas().upgradeLevelsList = {2, 0, 0};  // pickups x3
  // The total accumulates, so it is cleared before each effect is measured. The level lists above
  // and below raise one upgrade at a time to keep the effects apart.
  level->softCurrencyCollected = 0;
  level->OnSoftCurrencyCollected();
  EXPECT_EQ(level->softCurrencyCollected, 3 * meta.mainGainPerCollectible);

  datas().savedDatas().upgradeLevelsList = {0, 0, 5};  // workers' coins x1.5
  level->softCurrencyCollected = 0;
  level->OnCurrencyArrived(100);
  EXPECT_EQ(level->softCurrencyCollected, 150);

  // Reward +20% on at least the configured default.
  datas().savedDatas().upgradeLevelsList = {0, 4, 0};
  struct Case {
    int32_t collected;
    int32_t reward;
  };
  const int32_t floor = meta.defaultLevelMainCurrencyGain;
  // With a default of 50, for example, 0 collected is first raised to 50 and then gains 50 / 5,
  // giving 60. The second case gives 1000 + 200 and needs a default of no more than 1000.
  for (const Case& c : {Case{0, floor + floor / 5}, Case{1000, 1200}}) {
    SCOPED_TRACE(c.collected);
    level->softCurrencyCollected = c.collected;
    level->AddRewardBonus(datas());
    EXPECT_EQ(level->softCurrencyCollected, c.reward);
  }

  // No level bought: nothing changes.
  datas().savedDatas().upgradeLevelsList = {0, 0, 0};
  level->softCurrencyCollected = 7;
  // Without a level the bonus leaves the 7 as it is, then 10 coins arrive unmultiplied: 17.
  level->AddRewardBonus(datas());
  level->OnCurrencyArrived(10);
  EXPECT_EQ(level->softCurrencyCollected, 17);
}

}  // namespace
}  // namespace Tolvek
