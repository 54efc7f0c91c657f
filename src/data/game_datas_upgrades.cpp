// GameDatas: the upgrade levels and the value and price formulas.
//
// Values and prices are computed in 32-bit floats, the product first and the sum after, as two
// roundings (the build is ISO C++, so the compiler does not fuse them into one multiply-add).
#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolvek {
namespace {

// Level 0 gives the base itself; with base 10 and increase 2.5, level 3 gives 7.5 and then 17.5.
float Linear(float base, float increase, std::int32_t level) {
  const float product = increase * static_cast<float>(level);
  return base + product;
}

}  // namespace

// Looks the record up by the enum's number; the negative test must come before the cast to size_t,
// which would turn -1 into a huge position. The pointer leads into the configuration's own array,
// and callers have to handle nullptr.
const UpgraderConfig* GameDatas::UpgradeConfig(UpgradeType upgradeType) const {
  const auto position = static_cast<std::int32_t>(upgradeType);
  if (!m_config || position < 0 || static_cast<std::size_t>(position) >= m_config->meta.upgraderConfigArray.size()) {
    engine::log::Error("there is no upgrade configuration for upgrade {}", position);
    return nullptr;
  }
  return &m_config->meta.upgraderConfigArray[static_cast<std::size_t>(position)];
}

// An index outside the list reads as level 0 without logging, so an upgrade that the saved list is
// too short to hold still gets its base value and base price.
std::int32_t GameDatas::GetUpgradeLevel(std::int32_t upgradeIndex) const {
  const auto& levels = m_savedDatas.upgradeLevelsList;
  if (upgradeIndex < 0 || static_cast<std::size_t>(upgradeIndex) >= levels.size()) return 0;
  return levels[static_cast<std::size_t>(upgradeIndex)];
}

void GameDatas::IncreaseUpgradeLevel(std::int32_t upgradeIndex, std::int32_t increaseValue) {
  auto& levels = m_savedDatas.upgradeLevelsList;
  if (upgradeIndex < 0 || static_cast<std::size_t>(upgradeIndex) >= levels.size()) {
    engine::log::Error("there is no Upgrade at index {}", upgradeIndex);
    return;
  }
  std::int32_t& level = levels[static_cast<std::size_t>(upgradeIndex)];
  // The sum is formed in 64 bits because two 32-bit values can add up past the 32-bit range, and
  // signed overflow is undefined.
  StoreCount(level, static_cast<std::int64_t>(level) + increaseValue);
}

bool GameDatas::IsUpgradeInfinite(UpgradeType upgradeType) const {
  const UpgraderConfig* config = UpgradeConfig(upgradeType);
  return config && config->isInfinite;
}

// A missing record counts as maxed, an infinite upgrade never does. With base 1, increase 0.5 and
// maxValue 3, level 4 gives 3 and is maxed.
bool GameDatas::IsUpgradeMaxed(UpgradeType upgradeType) const {
  const UpgraderConfig* config = UpgradeConfig(upgradeType);
  if (!config) return true;
  if (config->isInfinite) return false;
  return GetCurrentUpgradeValue(upgradeType) >= config->maxValue;
}

float GameDatas::GetCurrentUpgradeValue(UpgradeType upgradeType) const {
  const UpgraderConfig* config = UpgradeConfig(upgradeType);
  if (!config) return 0.0f;
  return Linear(config->baseValue, config->valueIncrease, GetUpgradeLevel(static_cast<std::int32_t>(upgradeType)));
}

float GameDatas::GetNextUpgradeValue(UpgradeType upgradeType) const {
  const UpgraderConfig* config = UpgradeConfig(upgradeType);
  if (!config) return 0.0f;
  // Widened before adding 1, since level 2147483647 would overflow in 32 bits. Linear takes a
  // 32-bit level, so its formula is repeated here.
  const std::int64_t next = static_cast<std::int64_t>(GetUpgradeLevel(static_cast<std::int32_t>(upgradeType))) + 1;
  const float product = config->valueIncrease * static_cast<float>(next);
  return config->baseValue + product;
}

std::uint64_t GameDatas::GetCurrentUpgradePrice(UpgradeType upgradeType) const {
  const UpgraderConfig* config = UpgradeConfig(upgradeType);
  if (!config) return 0;
  const float price =
      Linear(config->basePrice, config->upgradePriceIncrease, GetUpgradeLevel(static_cast<std::int32_t>(upgradeType)));
  // Converting a float outside the 64-bit range (or NaN) is undefined; such a price means a
  // mistuned record, so it reads as free when negative and as unaffordable when too large.
  if (!(price > 0.0f)) return 0;
  constexpr float kPastLargest = 18446744073709551616.0f;  // 2^64
  // The test includes 2^64 itself, which no longer fits; the next smaller float does, so the cast
  // below stays in range. It drops the fraction: 12.9 becomes 12.
  if (price >= kPastLargest) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(price);
}

// Tests the range itself because UpgradeConfig would log an error for a missing record, which here
// just means the neutral value.
float GameDatas::UpgradeValueOr(UpgradeType upgradeType, float neutral) const {
  const auto position = static_cast<std::size_t>(upgradeType);
  if (!m_config || position >= m_config->meta.upgraderConfigArray.size()) return neutral;
  const float value = GetCurrentUpgradeValue(upgradeType);
  return std::isfinite(value) ? value : neutral;
}

std::int32_t GameDatas::CoinPickupMultiplier() const {
  const float value = UpgradeValueOr(UpgradeType::Upgrade0, 1.0f);
  // Truncating and clamping before the cast keeps it within the integer's range: 2.9 gives 2, 0.4
  // gives 1.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), 1.0f, 1000000.0f));
}

float GameDatas::LevelRewardBonusPercent() const {
  return std::max(UpgradeValueOr(UpgradeType::Upgrade1, 0.0f), 0.0f);
}

float GameDatas::CharacterCoinMultiplier() const {
  // The floor of 1 means this multiplier can never reduce coins.
  return std::max(UpgradeValueOr(UpgradeType::Upgrade2, 1.0f), 1.0f);
}

}  // namespace Tolvek
