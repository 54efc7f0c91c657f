// A one-bomb placement meant to lose a level: the bomb goes at the top of the bomb band of the
// piece that stands highest (measured as the height goal measures), so only that piece's top part
// can fall, while another piece that does not rest on that part (its lowest point is under the
// cut and its top does not lean on it) reaches above the target line by a margin and stays
// standing. Levels whose only piece
// above the line is the highest one (or rests on it) have none: one cut may bring the whole
// building under the line.
//
// The choice is made on the level as it is built (pieces frozen in their places). Whether the
// collapse stays over the line also depends on the random shake of the cut pieces, so the bomb
// is set off with the gameplay's random numbers seeded with `kLosingBoomSeed` once it is placed;
// that it then loses is checked by playing every shipped level through the level lab under
// several build seeds (tests/content/levels/losing_bomb_test.cpp). Used by the script step `place-bombs losing` and
// the autoplay's `--autoplay-lose-first`.
#pragma once

#include "gameplay/level/level_description.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tolvek {

class Level;

// How far above the line another piece must reach for the level to count as surely lost.
inline constexpr float kLosingMargin = 0.5f;
// The gameplay's random seed from the moment the losing bomb is placed.
inline constexpr uint64_t kLosingBoomSeed = 1;
// A piece whose top is this close to the highest piece above the cut leans on it.
inline constexpr float kLeaningDistance = 0.4f;

struct LosingBombChoice {
  std::optional<SolutionBomb> bomb;
  std::string why;  // what was chosen and why, or why there is none
};

LosingBombChoice ChooseLosingBomb(Level& level);

}  // namespace Tolvek
