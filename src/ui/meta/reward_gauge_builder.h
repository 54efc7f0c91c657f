// Builds the line reward gauge of the win panel in code, in the look of the game's interface, for
// the 1080x1920 reference canvas: a rounded bar of coloured zones with their multiplier labels, a
// white needle that sweeps over it, and a dark veil over the bar while the gauge cannot be used.
//
//   RewardGauge (LineRewardGaugeMultiplier)
//     Bar / Zone0.. (Label)     zones from the left; the middle one pays the most
//     Cursor (Needle, Tip)      shown while usable
//     Veil                      shown while not usable
#pragma once

#include "ui/meta/reward_gauge_multiplier.h"

#include <string>
#include <vector>

namespace Tolvek {

struct LineRewardGaugeStyle {
  float width = 820.0f;
  float height = 120.0f;
  // Multipliers from the left; the zones share the bar evenly.
  std::vector<int> multipliers{2, 3, 5, 3, 2};
};

// The gauge centred at `position` of its parent (anchored at the parent's centre), active.
LineRewardGaugeMultiplier* CreateLineRewardGauge(engine::Node& parent, const std::string& name = "RewardGauge",
                                                 glm::vec2 position = glm::vec2(0.0f),
                                                 const LineRewardGaugeStyle& style = {});

}  // namespace Tolvek
