// The state of the game flow. `InShop` and `InFinisher` exist for the stored values but are never
// entered.
#pragma once

#include <cstdint>

namespace Tolvek {

enum class GameState : int32_t { InMenu = 0, InShop = 1, InGame = 2, InFinisher = 3, EndGame = 4 };

const char* GameStateName(GameState state);

}  // namespace Tolvek
