// The gear's column (unfolding, folding, its buttons' effects) and the daily gift popup (its
// variants, its claim title, what claiming credits).
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace settingstest {
namespace {

// Joins the settings fixture to gtest. The fixture builds the interface asleep, so each test
// prepares its state and then calls Wake; after that it clicks buttons by node name and compares
// the icons with the setting behind them.
class CompactSettingsTest : public ::testing::Test, public SettingsFixture {};

TEST_F(CompactSettingsTest, TheGearUnfoldsTheColumnAndFoldsItBack) {
  Wake();
  auto* mask = quick->m_mask.get();
  ASSERT_NE(mask, nullptr);
  const float shown = quick->m_shownMaskSizeDeltaY;
  // Six places of 120 and a margin of 20 make 740, less one item's height for the restore button
  // that is not offered.
  EXPECT_EQ(shown, 6.0f * 120.0f + 20.0f - quick->m_layoutItemSizeY) << "the hidden restore button gives its room back";
  EXPECT_FALSE(Find("restoreCircleBtn")->activeSelf());
  // Folded is the starting state: the mask has its small height and the buttons are fully
  // transparent.
  EXPECT_EQ(mask->sizeDelta(), glm::vec2(quick->m_baseMaskSizeDeltaX, quick->m_hiddenMaskSizeDeltaY));
  for (const auto& group : quick->m_canvasGroups) EXPECT_EQ(group->alpha(), 0.0f);
  const float gearStart = quick->m_gearIcon->localEulerAngles().z;

  Click("gearBtn");
  EXPECT_TRUE(quick->ButtonsShown());
  env.Seconds(0.6f);
  EXPECT_NEAR(mask->sizeDelta().y, shown, 0.01f);
  for (const auto& group : quick->m_canvasGroups) EXPECT_NEAR(group->alpha(), 1.0f, 1e-3f);
  // Adding 360 before the remainder keeps the difference positive when the angle wraps: from 270
  // to 90 is -180, which becomes 180.
  EXPECT_NEAR(std::fmod(quick->m_gearIcon->localEulerAngles().z - gearStart + 360.0f, 360.0f), 180.0f, 0.5f)
      << "the gear turned half a turn";

  Click("gearBtn");
  EXPECT_FALSE(quick->ButtonsShown());
  env.Seconds(0.6f);
  EXPECT_NEAR(mask->sizeDelta().y, quick->m_hiddenMaskSizeDeltaY, 0.01f);
  for (const auto& group : quick->m_canvasGroups) EXPECT_NEAR(group->alpha(), 0.0f, 1e-3f);
  EXPECT_NEAR(std::fmod(quick->m_gearIcon->localEulerAngles().z - gearStart + 360.0f, 360.0f), 0.0f, 0.5f);

  // The column is already folded, so asking for the same state again must leave it as it is.
  quick->SetButtonsShown(false);
  EXPECT_FALSE(quick->ButtonsShown()) << "unchanged: nothing happens";
}

TEST_F(CompactSettingsTest, ColumnButtonsSwitchTheirSettingsAndShowThem) {
  StartReminders();
  // Drops whatever was cancelled while the reminders started, so the count below belongs to the
  // click alone.
  cancelled.clear();
  Wake();
  // Changed in the data behind the column's back, so the slash seen after the gear click proves
  // that opening reads the settings afresh.
  env.datas.SetIsVibrationActive(false);
  Click("gearBtn");
  EXPECT_TRUE(Slashed("vibrationCircleBtn")) << "the icons are refreshed on opening";
  EXPECT_FALSE(Slashed("musicCircleBtn"));

  Click("vibrationCircleBtn");
  EXPECT_TRUE(env.datas.isVibrationActive());
  EXPECT_TRUE(HapticService::hapticsActive());
  EXPECT_FALSE(Slashed("vibrationCircleBtn"));

  Click("notificationCircleBtn");
  EXPECT_FALSE(env.datas.enableNotifications());
  // One cancellation for each of the three reminders that StartReminders scheduled.
  EXPECT_EQ(cancelled.size(), 3u) << "the reminders are cancelled";
  EXPECT_TRUE(Slashed("notificationCircleBtn"));

  Click("soundCircleBtn");
  EXPECT_FALSE(sound->settingsInfo->Settings.SfxOn);
  EXPECT_TRUE(Slashed("soundCircleBtn"));
}

TEST_F(CompactSettingsTest, MutingMusicFromTheColumnAndUnmutingRestoresItsLevel) {
  Wake();
  sound->SetVolumeTrack(SoundManagerTracks::Music, 0.4f);
  Click("gearBtn");
  Click("musicCircleBtn");
  EXPECT_FALSE(sound->settingsInfo->Settings.MusicOn);
  // Muting works through the mixer, by taking the track down to about -80 dB or lower.
  EXPECT_LE(sound->settingsInfo->MixerValue(SoundManagerTracks::Music), -79.9f);
  EXPECT_TRUE(Slashed("musicCircleBtn"));
  Click("musicCircleBtn");
  EXPECT_TRUE(sound->settingsInfo->Settings.MusicOn);
  // The level from before the mute comes back: 20 x log10(0.4) is about -7.96 dB, where full
  // volume would be 0.
  EXPECT_NEAR(sound->settingsInfo->MixerValue(SoundManagerTracks::Music), 20.0f * std::log10(0.4f), 0.01f);
  EXPECT_FALSE(Slashed("musicCircleBtn"));
}

// --- the daily gift popup

class GiftPopupTest : public CompactSettingsTest {
 protected:
  void SetUp() override {
    Wake();
    // Both ways of granting are replaced by a note in `granted`, so a test can compare what was
    // given, how much and in which order.
    gift->grantSoftCurrency = [this](uint64_t amount) { granted.push_back("coins:" + std::to_string(amount)); };
    gift->grantContent = [this](const UnlockableContent& content) { granted.push_back("content:" + content.name); };
  }
  // Shown at its full size, clickable.
  void Show() {
    // A click counts only once the popup has finished opening, so the tests wait here before they
    // claim.
    env.Seconds(0.8f);
    ASSERT_TRUE(gift->CanClick());
  }
  std::vector<bool> ActiveTitles() const {
    std::vector<bool> active;
    for (const auto& node : gift->m_titleGOArray) active.push_back(node->activeSelf());
    return active;
  }
  std::vector<std::string> granted;
};

TEST_F(GiftPopupTest, EachVariantShowsItsTitleIconAndClaimWord) {
  auto content = std::make_shared<UnlockableContent>();
  content->name = "Skin_Miner";
  content->displayName = "Miner";
  const engine::ui::Sprite picture{};
  struct Case {
    const char* name;
    // Kept as a function because the popup has to be opened before Init fills it; the loop runs
    // the two in that order.
    std::function<void()> init;
    int variant;
    const char* claim;
  };
  const Case cases[] = {
      {"coins", [&] { gift->Init(uint64_t{12'500}); }, 0, "CLAIM"},
      {"content", [&] { gift->Init(content, nullptr); }, 1, "CLAIM"},
      {"item", [&] { gift->Init("A brand new detonator", &picture, nullptr); }, 2, "GOT IT!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(manager->OpenPopup<ItemUnlockPopup>(), nullptr);
    c.init();
    // Exactly one of the three titles may show, and the icon containers follow the same index.
    std::vector<bool> expected(3, false);
    expected[c.variant] = true;
    EXPECT_EQ(ActiveTitles(), expected);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(gift->m_iconContainerGOArray[i]->activeSelf(), expected[i]) << i;
    EXPECT_EQ(gift->m_closeButton->TitleText(), c.claim);
    Show();
    gift->m_closeButton->InvokeOnClick();
    env.Seconds(0.5f);
    // The same popup serves all three rows, so it has to be closed before the next one opens it.
    EXPECT_FALSE(gift->node().activeSelf());
  }
  EXPECT_EQ(granted, (std::vector<std::string>{"coins:12500", "content:Skin_Miner"})) << "an item announcement grants nothing";
}

TEST_F(GiftPopupTest, TheCoinGiftReadsInEngineeringNotationAndIsCreditedOnceOnClaim) {
  ASSERT_NE(manager->OpenPopup<ItemUnlockPopup>(), nullptr);
  gift->Init(uint64_t{1'234'567});
  EXPECT_EQ(gift->m_moneyText->text(), "+1.23M");
  EXPECT_EQ(gift->m_descriptionText->text(), "The beginning of great wealth!");
  EXPECT_TRUE(granted.empty()) << "nothing before the claim";
  Show();
  gift->m_closeButton->InvokeOnClick();
  // The second click and the back key arrive before any time has passed, while the popup is still
  // closing. Neither may credit the gift again.
  gift->m_closeButton->InvokeOnClick();
  manager->Back();
  env.Seconds(0.5f);
  EXPECT_EQ(granted, (std::vector<std::string>{"coins:1234567"}));
}

TEST_F(GiftPopupTest, TheBackKeyClaimsTheGiftLikeTheButton) {
  ASSERT_NE(manager->OpenPopup<ItemUnlockPopup>(), nullptr);
  gift->Init(uint64_t{500});
  Show();
  // Leaving by the back key must pay out as well, since the player has no other chance to claim
  // this gift.
  manager->Back();
  env.Seconds(0.5f);
  EXPECT_FALSE(gift->node().activeSelf());
  EXPECT_EQ(granted, (std::vector<std::string>{"coins:500"})) << "the gift is never lost";
}

TEST_F(GiftPopupTest, OpeningAndClosingRaiseThePopupsEvents) {
  int opened = 0, closed = 0;
  auto a = ItemUnlockPopup::onItemUnlockPopupOpened.Subscribe([&] { ++opened; });
  auto b = ItemUnlockPopup::onItemUnlockPopupClosed.Subscribe([&] { ++closed; });
  ASSERT_NE(manager->OpenPopup<ItemUnlockPopup>(), nullptr);
  gift->Init(uint64_t{500});
  // Raised by the opening itself, with no time passed; the closing event is checked only after the
  // popup has had half a second to go.
  EXPECT_EQ(opened, 1);
  Show();
  gift->m_closeButton->InvokeOnClick();
  env.Seconds(0.5f);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace settingstest
