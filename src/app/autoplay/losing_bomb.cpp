/*
 * Looks for a single bomb that should lose the level, from the geometry of the standing building
 * alone; nothing is simulated. A first pass finds the highest piece that can take a bomb, a second
 * the highest of the pieces expected to stay up once its top is cut off. The bomb is chosen only
 * if those still clear the target line by a margin. Otherwise the bomb stays unset and the reason
 * is given in words.
 */
#include "app/autoplay/losing_bomb.h"

#include "app/autoplay/solution_player.h"
#include "gameplay/building/building_element.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/height/height_plan.h"
#include "gameplay/level/level.h"
#include "platform/physics/collider.h"
#include "platform/scene/node.h"

#include <fmt/format.h>

#include <cmath>

namespace Tolvek {

LosingBombChoice ChooseLosingBomb(Level& level) {
  LosingBombChoice choice;
  HeightChecker* checker = level.heightChecker.get();
  HeightPlan* line = checker ? checker->m_victoryHeightPlan.get() : nullptr;
  if (!line) {
    choice.why = "the level has no target line";
    return choice;
  }
  const float target = line->node().position().y;
  const glm::vec3 above{0.0f, 100.0f, 0.0f};

  // The highest piece a bomb can go on, and the highest of all the others.
  const BuildingElement* highest = nullptr;
  // Tops are absolute values, so the first piece that qualifies beats -1. On a tie the earlier
  // piece in the list stays.
  float highestTop = -1.0f;
  for (const auto& element : level.m_buildingElements) {
    if (!element || !element->col || !element->canBeSelected) continue;
    // A bomb names its piece, so a piece that cannot be found by name is of no use.
    if (!FindPieceNode(level, element->node().name())) continue;
    const float top = std::abs(element->col->ClosestPoint(above).y);
    if (top > highestTop) {
      highestTop = top;
      highest = element.get();
    }
  }
  if (!highest) {
    choice.why = "no piece can take a bomb";
    return choice;
  }
  // Pieces whose lowest point is above the cut may rest on the part that falls: they do not count.
  const float cut = highest->node().TransformPoint({0.0f, highest->minMaxBombPosLimit.y, 0.0f}).y;
  // As with the point above, the collider's closest point to a far spot under the building stands
  // for its lowest point. With the cut at 6 m, a piece starting at 6.5 m is skipped and one
  // starting at 2 m counts.
  const glm::vec3 below{0.0f, -100.0f, 0.0f};
  float othersTop = 0.0f;
  std::string other;
  for (const auto& element : level.m_buildingElements) {
    if (!element || !element->col || element.get() == highest) continue;
    if (element->col->ClosestPoint(below).y > cut) continue;
    // A piece whose top leans on the part above the cut falls with it.
    const glm::vec3 peak = element->col->ClosestPoint(above);
    // The spot on the cut piece nearest to this piece's top. If it lies at or below the cut, the
    // support stays and the piece still counts.
    const glm::vec3 touch = highest->col->ClosestPoint(peak);
    if (touch.y > cut && glm::distance(touch, peak) < kLeaningDistance) continue;
    const float top = std::abs(element->col->ClosestPoint(above).y);
    if (top > othersTop) {
      othersTop = top;
      other = element->node().name();
    }
  }
  const std::string piece = highest->node().name();
  // When no other piece counted, othersTop is still 0 and a line above the ground ends up here.
  if (othersTop < target + kLosingMargin) {
    choice.why = fmt::format("only \"{}\" stands above the line ({:.2f} m; the next highest piece not resting on its "
                             "top reaches {:.2f} m, the line is at {:.2f} m): one cut of it may win",
                             piece, highestTop, othersTop, target);
    return choice;
  }
  // The height is in the piece's own coordinates, as its band is, unlike the world heights
  // compared above.
  choice.bomb = SolutionBomb{piece, highest->minMaxBombPosLimit.y};
  choice.why = fmt::format("\"{}\" at {:.2f}, the top of its band; \"{}\" stays at {:.2f} m over the line at {:.2f} m",
                           piece, choice.bomb->height, other, othersTop, target);
  return choice;
}

}  // namespace Tolvek
