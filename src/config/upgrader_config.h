// One upgrade's tuning: how its value is shown, how it grows and what it costs.
// The table of these records is indexed by UpgradeType.
#pragma once

#include <cstdint>
#include <string>

namespace Tolvek {

enum class UpgradeType : int32_t {
  Upgrade0 = 0,
  Upgrade1 = 1,
  Upgrade2 = 2,
};

struct UpgraderConfig {
  UpgradeType upgradeType = UpgradeType::Upgrade0;
  std::string displayPrefix{};
  float prefixSize = -1.0f;
  std::string displaySuffix{};
  float suffixSize = -1.0f;
  bool useEngineeringNotation = false;
  float baseValue = 1.0f;
  float valueIncrease = 1.0f;
  bool isInfinite = true;
  float maxValue = 30.0f;
  float basePrice = 50.0f;
  float upgradePriceIncrease = 100.0f;
};

}  // namespace Tolvek
