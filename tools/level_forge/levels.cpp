// The shipped levels, in catalogue order. Each teaches one idea and the later ones combine them:
// one tower, one bomb per tower, cutting low under a stack, cutting high under a heavy top, then
// linked structures (beams resting on towers, rods, loose cube walls) where the choice, the order
// and the height of the cuts matter, up to a city of more than 300 pieces.
#include "forge.h"

#include <cmath>

namespace forge {

namespace {

Palette Peach() {
  return {"#CDEAC0", {"#FFB5A7", "#FCD5CE", "#F9DCC4"}, "#F4978E", "#FFD166", "#8D99AE", "#F8EDEB", "#FFFFFF"};
}
Palette Mint() {
  return {"#F1E3C8", {"#B5EAD7", "#C7CEEA", "#E2F0CB"}, "#9ADCC4", "#FF8FA3", "#7D8CA3", "#FFF1E6", "#FFFFFF"};
}
Palette Lavender() {
  return {"#D8F3DC", {"#CDB4DB", "#FFC8DD", "#BDE0FE"}, "#A2D2FF", "#FFB703", "#6C757D", "#FFAFCC", "#FFFFFF"};
}
Palette Lemon() {
  return {"#C9E4DE", {"#FDFFB6", "#FFD6A5", "#CAFFBF"}, "#FFADAD", "#EF476F", "#8E9AAF", "#FFC6FF", "#FFFFFF"};
}

Level Level01() {
  Level level("level_01", Peach());
  level.SetStock(1);
  level.SetTarget(3.0f);
  PieceOptions tower;
  tower.band = glm::vec2(-2.2f, 0.0f);
  level.Box("tower", {1.0f, 6.0f, 1.0f}, {0.0f, 3.0f, 0.0f}, tower);
  level.TutorialHint({0.0f, 1.6f, -0.55f}, "Hold on the tower, let go to place a bomb");
  level.Hint("goal", {1.4f, 3.1f, 0.0f}, "Bring it under the line, then BOOM!");
  return level;
}

Level Level02() {
  Level level("level_02", Mint());
  level.SetStock(2);
  level.SetTarget(3.0f);
  // Turned an eighth: the blast pushes a cut piece along its right axis as seen in its own frame,
  // so these topple toward or away from the camera, clear of the hut.
  PieceOptions turned;
  turned.rotation = {0.0f, 45.0f, 0.0f};
  level.Box("left_tower", {1.0f, 5.5f, 1.0f}, {-2.6f, 2.75f, 0.0f}, turned);
  level.Box("hut", {1.8f, 1.8f, 1.8f}, {0.0f, 0.9f, 0.0f});
  level.Box("right_tower", {1.0f, 6.5f, 1.0f}, {2.6f, 3.25f, 0.0f}, turned);
  level.Hint("each", {0.0f, 2.2f, -0.9f}, "One bomb per tower; the hut is already low");
  return level;
}

Level Level03() {
  Level level("level_03", Lavender());
  level.SetStock(1);
  level.SetTarget(2.5f);
  level.Stack("block", {1.1f, 1.1f, 1.1f}, 6, {0.0f, 0.0f, 0.0f});
  level.Hint("low", {0.0f, 1.4f, -0.6f}, "Cut low and everything above comes down");
  return level;
}

Palette Sky() {
  return {"#E9F5DB", {"#A0C4FF", "#BDB2FF", "#9BF6FF"}, "#FFC6FF", "#FFD60A", "#6D6875", "#FFD6E0", "#FFFFFF"};
}
Palette Coral() {
  return {"#D9ED92", {"#FFCDB2", "#FFB4A2", "#E5989B"}, "#B5838D", "#F9C74F", "#6D597A", "#FFE8D6", "#FFFFFF"};
}
Palette Sage() {
  return {"#F6EFE0", {"#CCD5AE", "#E9EDC9", "#D4E09B"}, "#A3B18A", "#FF7F51", "#588157", "#FEFAE0", "#FFFFFF"};
}
Palette Candy() {
  return {"#CAF0F8", {"#FFCFD2", "#F1C0E8", "#CFBAF0"}, "#A3C4F3", "#FFBE0B", "#7A6C8F", "#FDE4CF", "#FFFFFF"};
}

// A plank of `size` (thickness, length, depth) leaning at `tilt` degrees from the vertical
// against a face at world x = `faceX` (to its right), resting on the ground on one edge.
std::string LeaningPlank(Level& level, const std::string& id, glm::vec3 size, float tilt, float faceX, float z,
                         PieceOptions options = {}) {
  const float a = glm::radians(tilt);
  const float cy = size.x * 0.5f * std::sin(a) + size.y * 0.5f * std::cos(a) + 0.005f;
  const float cx = faceX - 0.01f - size.x * 0.5f * std::cos(a) - size.y * 0.5f * std::sin(a);
  options.rotation = {0.0f, 0.0f, -tilt};
  return level.Box(id, size, {cx, cy, z}, options);
}

Level Level04() {
  Level level("level_04", Lemon());
  level.SetStock(1);
  level.SetTarget(2.5f);
  PieceOptions tower;
  tower.band = glm::vec2(-2.9f, -0.6f);
  tower.rotation = {0.0f, 45.0f, 0.0f};
  level.Box("tower", {0.9f, 6.5f, 0.9f}, {0.0f, 3.25f, 0.0f}, tower);
  PieceOptions plank;
  plank.color = level.palette().accent;
  plank.selectable = false;
  // The tower's corner faces the plank once turned: its face is half a diagonal away.
  LeaningPlank(level, "plank", {0.3f, 5.0f, 0.8f}, 18.0f, -0.45f * 1.41421f, 0.0f, plank);
  level.Hint("lean", {-1.0f, 3.0f, -0.5f}, "What leans on the tower falls with it");
  return level;
}

Level Level05() {
  Level level("level_05", Sky());
  level.SetStock(2);
  level.SetTarget(2.5f);
  level.Frame("block", {2.4f, 2.0f}, 3, 1.7f, 0.4f, 0.3f, {0.0f, 0.0f, 0.0f});
  level.Hint("side", {-1.0f, 1.0f, -0.8f}, "Cut two legs on the same side to tip it over");
  return level;
}

Level Level06() {
  Level level("level_06", Coral());
  level.SetStock(2);
  level.SetTarget(2.6f);
  // Two towers with a bridge resting on them; the cables are for show.
  PieceOptions tower;
  tower.band = glm::vec2(-2.8f, -0.8f);
  const std::string left = level.Box("west_tower", {0.8f, 6.4f, 0.8f}, {-2.4f, 3.2f, 0.0f}, tower);
  const std::string right = level.Box("east_tower", {0.8f, 6.4f, 0.8f}, {2.4f, 3.2f, 0.0f}, tower);
  PieceOptions beam;
  beam.color = level.palette().accent;
  beam.band = glm::vec2(0.0f, 0.0f);
  beam.selectable = false;
  level.Box("bridge", {5.6f, 0.3f, 0.8f}, {0.0f, 6.4f + 0.15f, 0.0f}, beam);
  level.Rod("cable_west", left, {0.4f, 2.6f, -0.3f}, "bridge", {-1.0f, -0.15f, -0.3f});
  level.Rod("cable_east", right, {-0.4f, 2.6f, -0.3f}, "bridge", {1.0f, -0.15f, -0.3f});
  level.Hint("bridge", {0.0f, 6.9f, -0.5f}, "The bridge goes down with its towers");
  return level;
}

Level Level07() {
  Level level("level_07", Sage());
  level.SetStock(2);
  level.SetTarget(3.2f);
  // A pedestal of loose cubes (they do not count toward the height) with a statue on it.
  level.CubeWall("pedestal", {-0.9f, 0.45f, 0.0f}, 0.9f, 3, 3);
  PieceOptions statue;
  statue.band = glm::vec2(-1.45f, -0.4f);
  level.Box("statue", {0.7f, 3.6f, 0.7f}, {0.0f, 2.7f + 1.8f, 0.0f}, statue);
  PieceOptions obelisk;
  obelisk.band = glm::vec2(-2.4f, -0.6f);
  level.Box("obelisk", {0.8f, 5.5f, 0.8f}, {3.2f, 2.75f, 0.5f}, obelisk);
  level.Hint("cubes", {-0.9f, 2.9f, -0.6f}, "Loose cubes do not count, only the pieces");
  return level;
}

Level Level08() {
  Level level("level_08", Candy());
  level.SetStock(3);
  level.SetTarget(2.8f);
  // A temple front: four round columns, a lintel on each pair and a roof across the lintels.
  PieceOptions column;
  column.color = level.palette().pieces[0];
  for (int i = 0; i < 4; ++i) {
    level.Cylinder("column_" + std::to_string(i + 1), 0.32f, 4.4f, {-2.4f + 1.6f * static_cast<float>(i), 2.2f, 0.0f},
                   column);
  }
  PieceOptions lintel;
  lintel.color = level.palette().accent;
  lintel.band = glm::vec2(0.0f, 0.0f);
  level.Box("lintel_west", {2.4f, 0.5f, 0.9f}, {-1.6f, 4.65f, 0.0f}, lintel);
  level.Box("lintel_east", {2.4f, 0.5f, 0.9f}, {1.6f, 4.65f, 0.0f}, lintel);
  PieceOptions roof;
  roof.color = level.palette().pieces[1];
  roof.band = glm::vec2(0.0f, 0.0f);
  level.Box("roof", {3.0f, 0.5f, 0.9f}, {0.0f, 5.15f, 0.0f}, roof);
  level.Hint("temple", {-2.4f, 2.0f, -0.5f}, "Three bombs for four columns: choose well");
  return level;
}

Level Experiment() {
  Level level("experiment_frame", Lemon());
  level.SetStock(2);
  level.SetTarget(2.5f);
  level.Frame("west", {2.0f, 2.0f}, 4, 1.6f, 0.35f, 0.3f, {-1.6f, 0.0f, 0.0f});
  level.Frame("east", {2.0f, 2.0f}, 3, 1.6f, 0.35f, 0.3f, {1.6f, 0.0f, 0.0f});
  return level;
}

}  // namespace

std::vector<Level> ShippedLevels() {
  return {Level01(), Level02(), Level03(), Level04(), Level05(), Level06(), Level07(), Level08(), Experiment()};
}

}  // namespace forge
