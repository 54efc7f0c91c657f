// Construction defaults of the records: the values every authored file starts from.
#include "config/game_assets.h"
#include "config/game_config.h"

#include <gtest/gtest.h>

namespace Tolvek {
namespace {

// Each setting becomes a double, so switches, counts, enums and timings share one exact
// comparison: a switch that is on reads 1, and an enum reads its underlying number. The
// double(...) casts are required because brace initialisation rejects a non-constant integer for a
// double member, while a float widens without one.
TEST(ConfigDefaults, NumericAndSwitchDefaultsOfAFreshConfiguration) {
  const GameConfig c;
  const UpgraderConfig u;
  struct Row {
    // Printed through the trace when a row fails, since the compared numbers alone would not say
    // which setting changed.
    const char* field;
    double actual;
    // Compared exactly, so a float setting with no exact binary form needs a float literal here:
    // 0.2f widened to double is about 0.200000003 and differs from the double 0.2. Values such as
    // 0.5, 1.5 or 3.5 are exact in both types and can be written plainly.
    double expected;
  };
  const Row rows[] = {
      {"application.targetFrameRate", double(c.application.targetFrameRate), 60},
      {"application.levelArrayUse", double(c.application.levelArrayUse), 0},
      {"application.enableAds", double(c.application.enableAds), 0},
      {"ads.useUpgradeInterstitial", double(c.ads.useUpgradeInterstitial), 1},
      {"ads.needToUpgradeToShowInterstitial", double(c.ads.needToUpgradeToShowInterstitial), 1},
      {"ads.useInterstitial", double(c.ads.useInterstitial), 0},
      {"iap.delayBeforeRandomIAPPopup", c.iap.delayBeforeRandomIAPPopup, 600},
      {"iap.additionalDelayBeforeRandomIAPPopup", c.iap.additionalDelayBeforeRandomIAPPopup, 120},
      {"ratebox.useRatebox", double(c.ratebox.useRatebox), 0},
      {"game.useTutorial", double(c.game.useTutorial), 1},
      {"game.maxPlayerSpeed", c.game.maxPlayerSpeed, 5},
      {"game.timeBeforeAfkInSeconds", c.game.timeBeforeAfkInSeconds, 10},
      {"game.hapticMinInterval", c.game.hapticMinInterval, 0.2f},
      {"game.hapticOnCurrencyWorldSpawn", double(c.game.hapticOnCurrencyWorldSpawn), 9},
      {"game.gainCurrencyDefaultFeedback", double(c.game.gainCurrencyDefaultFeedback), 0},
      {"game.useUIPopup", double(c.game.useUIPopup), 1},
      {"game.defeatTimer", c.game.defeatTimer, 6},
      {"game.winTimer", c.game.winTimer, 2},
      {"game.bonusCurrency", double(c.game.bonusCurrency), 50},
      {"ui.softGainWithFreeRV", double(c.ui.softGainWithFreeRV), 250},
      {"ui.fadeTransitionDelay", c.ui.fadeTransitionDelay, 0.5},
      {"ui.fadeTransitionDuration", c.ui.fadeTransitionDuration, 0.5},
      {"ui.fadeScaleRatio", c.ui.fadeScaleRatio, 6},
      {"ui.defaultCounterGainTimer", c.ui.defaultCounterGainTimer, 1.5},
      {"ui.defaultCounterLooseTimer", c.ui.defaultCounterLooseTimer, 1},
      {"ui.WinPanelCounterGainTimer", c.ui.WinPanelCounterGainTimer, 1.5},
      {"ui.showCurrencyTopCanvas", double(c.ui.showCurrencyTopCanvas), 1},
      {"ui.noThankBtnApparitionDelay", c.ui.noThankBtnApparitionDelay, 3.5},
      {"ui.alwaysShowUpgradePrice", double(c.ui.alwaysShowUpgradePrice), 1},
      {"ui.interstitialBeforeWinPanel", double(c.ui.interstitialBeforeWinPanel), 1},
      {"ui.gaugeMultiplierRVLoopDuration", c.ui.gaugeMultiplierRVLoopDuration, 0.9f},
      {"theme.selectedTheme", double(c.theme.selectedTheme), -1},
      {"theme.levelCountBeforeNewTheme", double(c.theme.levelCountBeforeNewTheme), 1},
      {"meta.levelCountToUnlockBonus", double(c.meta.levelCountToUnlockBonus), 4},
      {"meta.defaultLevelMainCurrencyGain", double(c.meta.defaultLevelMainCurrencyGain), 100},
      {"meta.dailyMainCurrencyGiftValue", double(c.meta.dailyMainCurrencyGiftValue), 500},
      {"meta.vipMainCurrencyReward", double(c.meta.vipMainCurrencyReward), 5000},
      {"meta.mainGainPerCollectible", double(c.meta.mainGainPerCollectible), 1},
      {"UpgraderConfig.upgradeType", double(u.upgradeType), 0},
      {"UpgraderConfig.prefixSize", u.prefixSize, -1},
      {"UpgraderConfig.suffixSize", u.suffixSize, -1},
      {"UpgraderConfig.baseValue", u.baseValue, 1},
      {"UpgraderConfig.valueIncrease", u.valueIncrease, 1},
      {"UpgraderConfig.isInfinite", double(u.isInfinite), 1},
      {"UpgraderConfig.maxValue", u.maxValue, 30},
      {"UpgraderConfig.basePrice", u.basePrice, 50},
      {"UpgraderConfig.upgradePriceIncrease", u.upgradePriceIncrease, 100},
  };
  // The check is an EXPECT, so the loop goes on after a mismatch and one run lists every default
  // that changed.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    EXPECT_EQ(row.actual, row.expected);
  }
}

TEST(ConfigDefaults, ReferencesStartEmptyAndTextsHaveTheirDefaults) {
  const GameConfig c;
  // Absent is a state of its own, different from a present record full of defaults; the loader
  // tests rely on being able to tell the two apart.
  EXPECT_FALSE(c.application.buildInfos.has_value());
  EXPECT_EQ(c.application.notificationChannelID, "MainNotificationChannel");
  // A fresh configuration has no currency, so code that uses one must allow for null until a
  // loaded file has named it.
  EXPECT_EQ(c.meta.mainCurrency, nullptr);
  EXPECT_TRUE(c.meta.upgraderConfigArray.empty());
  EXPECT_TRUE(c.iap.iapTypeArray.empty());
  // Compares the accessor with the field behind it, so the check holds whatever number that field
  // starts from.
  EXPECT_EQ(c.meta.onBoardingLevelToSkipCount(), c.meta.onBoardingGameLevelToSkipCount);

  const GameAssets a;
  EXPECT_TRUE(a.initializeFunctions.empty());
  EXPECT_TRUE(a.gameLevels.empty());
  // With no themes the theme lookup has nothing to point at and returns null.
  EXPECT_TRUE(a.themes.empty());
}

TEST(ConfigDefaults, CatalogueRecordDefaults) {
  const ThemeProfile theme;
  EXPECT_EQ(theme.fogColor, glm::vec4(0, 0, 0, 1));  // opaque black
  EXPECT_FALSE(theme.enableFog);

  const ButtonColorPreset preset;
  // Roles run from 0 to 11, and 12 is the first value outside them. A role added at the end of the
  // enum is not covered until this bound is raised.
  for (int role = 0; role < 12; ++role) {
    SCOPED_TRACE(role);
    EXPECT_EQ(preset.GetOwnColor(static_cast<ImageType>(role)), glm::vec4(0, 0, 0, 1));  // all black
  }
  // A preset without a veil is where a veil chain ends; the loader refuses chains that lead back
  // to themselves.
  EXPECT_EQ(preset.blackVeilColorPreset, nullptr);

  const SoundInfo sound;
  // Both components start equal, for the volume and for the pitch below.
  EXPECT_EQ(sound.volume, glm::vec2(0.8f, 0.8f));
  EXPECT_EQ(sound.pitch, glm::vec2(1.0f, 1.0f));
  EXPECT_EQ(sound.soundType, SoundType::Default);

  const UnlockableContent item;
  // An item that sets no claim type therefore starts out as a shop item.
  EXPECT_EQ(item.claimType, ClaimType::Shop);
  // The item has no currency of its own at first; the authored catalogues name one on the
  // surrounding content table.
  EXPECT_EQ(item.priceCurrency, nullptr);
}

}  // namespace
}  // namespace Tolvek
