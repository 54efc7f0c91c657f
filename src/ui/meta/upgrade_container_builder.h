// Builds the main menu's upgrade cards in code, in the look of the game's interface (1080x1920
// reference canvas): a white rounded card with a coloured header naming what the upgrade does,
// its value in large type, and under it the buy button (a coin and the price), the free button
// (watch a video), or the gold MAX plate; the "not enough" pill with the price sits over the
// free button.
//
//   Upgrade<N> (UpgradeContainer)
//     Card (the part that bounces)
//       Body, Header (Title), Value
//       NotEnough (Coin, Price)
//       classicBtn (PushButton: Coin icon, price in the counter), rvBtn (PushButton: video, "FREE")
//       MaxReached ("MAX")
#pragma once

#include "config/currency_asset.h"
#include "config/upgrader_config.h"
#include "ui/meta/upgrade_container.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Tolvek {

// The card's title and header colour for an upgrade type: what the upgrade does in play.
struct UpgradeCardLook {
  std::string title;
  glm::vec4 headerColor{1.0f};
};
UpgradeCardLook UpgradeCardLookOf(UpgradeType type);

inline constexpr glm::vec2 kUpgradeCardSize{290.0f, 290.0f};

UpgradeContainer* CreateUpgradeContainer(engine::Node& parent, UpgradeType type, glm::vec2 position,
                                         CurrencyAssetRef currency);

// One card per configured upgrade, side by side and centred in `block`.
std::vector<UpgradeContainer*> CreateUpgradeCards(engine::Node& block, const std::vector<UpgraderConfig>& upgrades,
                                                  CurrencyAssetRef currency);

}  // namespace Tolvek
