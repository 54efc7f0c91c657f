// Meta progression values of the configuration (the `meta` record): main currency, level
// rewards, the item-unlock gauge length and the per-upgrade table.
#pragma once

#include "config/currency_asset.h"
#include "config/upgrader_config.h"

#include <cstdint>
#include <vector>

namespace Tolvek {

struct ProgressionSettings {
  int32_t onBoardingGameLevelToSkipCount = 0;  // leading levels not replayed after the campaign
  int32_t onBoardingCaptureLevelToSkipCount = 0;
  CurrencyAssetRef mainCurrency{};  // none at construction
  int32_t levelCountToUnlockBonus = 4;
  int32_t defaultLevelMainCurrencyGain = 100;
  uint64_t dailyMainCurrencyGiftValue = 500;
  uint64_t vipMainCurrencyReward = 5000;
  int32_t mainGainPerCollectible = 1;
  std::vector<UpgraderConfig> upgraderConfigArray{};  // indexed by UpgradeType

  // Second name of onBoardingGameLevelToSkipCount.
  int32_t onBoardingLevelToSkipCount() const { return onBoardingGameLevelToSkipCount; }
};

}  // namespace Tolvek
