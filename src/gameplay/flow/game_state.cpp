/*
 * Turns a game state into its name as text; a value outside the enumerators gives "?".
 */
#include "gameplay/flow/game_state.h"

namespace Tolvek {

const char* GameStateName(GameState state) {
  switch (state) {
    case GameState::InMenu: return "InMenu";
    case GameState::InShop: return "InShop";
    case GameState::InGame: return "InGame";
    case GameState::InFinisher: return "InFinisher";
    case GameState::EndGame: return "EndGame";
  }
  return "?";
}

}  // namespace Tolvek
