// Places a level's bombs the way the player controller does: through the level's bomb manager,
// at a point on the aimed piece's vertical axis (the manager snaps it into the piece's band).
// Shared by the autoplay, the level solver, the content tests and the benchmarks.
#pragma once

#include "gameplay/level/level_description.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace Tolvek {

class Level;

// The node of the piece `pieceId` of the level in play (its building element), or nullptr.
engine::Node* FindPieceNode(Level& level, const std::string& pieceId);

struct PlacementReport {
  int placed = 0;
  std::string error{};  // empty when every bomb was placed
};

// Places every bomb of `bombs`, in order. Stops at the first bomb that cannot be placed (unknown
// piece, empty stock, a piece that already carries a bomb) and says why.
PlacementReport PlaceBombs(Level& level, const std::vector<SolutionBomb>& bombs);

}  // namespace Tolvek
