// Which bombs a finger can place: from the level's in-game view, the touch the script runner and
// the autoplay would make for a bomb (app/script/bomb_aim.h) is searched for each piece and
// height. A stored placement that a touch cannot make wins in the level lab but not for a player.
#pragma once

#include "app/autoplay/level_lab.h"
#include "gameplay/level/level_description.h"

#include <map>
#include <string>
#include <vector>

namespace Tolvek {

struct TouchReach {
  // Per selectable piece a finger reaches: the bomb heights touches give, ascending (each the
  // height the bomb snaps to, rounded to millimetres).
  std::map<std::string, std::vector<float>> heights;
  std::string error{};  // the level could not be looked at (no in-game view, not built)
};

// Tries `samples` heights per piece, spread over its band, from the level's in-game view.
TouchReach FindTouchReach(LevelLab& lab, const LevelDescription& level, int samples);

// The bombs of `bombs` that no touch places at their height (within a finger's precision), each
// with the reason; empty when every one can be touched in.
std::vector<std::string> UntouchableBombs(LevelLab& lab, const LevelDescription& level,
                                          const std::vector<SolutionBomb>& bombs);

}  // namespace Tolvek
