/*
 * Turns a stored list of bomb placements into calls on the level's bomb manager. PlaceBombs looks
 * each piece up with FindPieceNode, runs its checks, and counts the bomb once the manager has
 * accepted it. The first refusal ends the run with a message, and the bombs placed before it stay
 * in the level.
 */
#include "app/autoplay/solution_player.h"

#include "gameplay/bombs/bomb.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/level/level.h"
#include "platform/scene/node.h"

namespace Tolvek {

// Pieces are found by path under the level's "Building" child. A node that is already destroyed,
// or that has no BuildingElement, counts as not found, so callers may use the component without
// testing it.
engine::Node* FindPieceNode(Level& level, const std::string& pieceId) {
  engine::Node* node = level.node().Find("Building/" + pieceId);
  if (!node || node->IsDestroyed() || !node->GetComponent<BuildingElement>()) return nullptr;
  return node;
}

PlacementReport PlaceBombs(Level& level, const std::vector<SolutionBomb>& bombs) {
  PlacementReport report;
  BombManager* manager = level.bombManager();
  if (!manager) {
    report.error = "the level has no bomb manager";
    return report;
  }
  for (const SolutionBomb& bomb : bombs) {
    engine::Node* piece = FindPieceNode(level, bomb.piece);
    if (!piece) {
      report.error = "no piece \"" + bomb.piece + "\" in the level";
      return report;
    }
    const BuildingElement* element = piece->GetComponent<BuildingElement>();
    if (!element->canBeSelected) {
      report.error = "piece \"" + bomb.piece + "\" cannot be selected";
      return report;
    }
    // The controller shows no preview and places nothing on an element that carries a bomb.
    if (piece->GetComponentInChildren<Bomb>()) {
      report.error = "piece \"" + bomb.piece + "\" already carries a bomb";
      return report;
    }
    // The stock is read again for each bomb, since earlier placements in the same list may have
    // used it up.
    if (manager->bombStock() <= 0) {
      report.error = "no bomb left for piece \"" + bomb.piece + "\"";
      return report;
    }
    // The height runs along the piece's own vertical axis, so TransformPoint turns it into a world
    // position that follows the piece's tilt.
    if (!manager->PlaceBomb(piece->TransformPoint({0.0f, bomb.height, 0.0f}), piece)) {
      report.error = "the bomb manager placed nothing on \"" + bomb.piece + "\"";
      return report;
    }
    ++report.placed;
  }
  return report;
}

}  // namespace Tolvek
