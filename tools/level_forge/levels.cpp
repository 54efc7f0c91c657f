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

// The top face of a box piece (world height).
float TopOf(const Level& level, const std::string& id) {
  const Json* piece = level.FindPiece(id);
  if (!piece) return 0.0f;
  return (*piece)["position"][1].get<float>() + (*piece)["size"][1].get<float>() * 0.5f;
}

// Coins on the ground along x (both ways) from `from`, where a tower falling that way lands.
void CoinsAlongX(Level& level, glm::vec3 from, std::initializer_list<float> distances) {
  for (float d : distances) {
    level.Coin(from + glm::vec3(d, 0.45f, 0.0f));
    level.Coin(from + glm::vec3(-d, 0.45f, 0.0f));
  }
}
void CoinsAlongZ(Level& level, glm::vec3 from, std::initializer_list<float> distances) {
  for (float d : distances) {
    level.Coin(from + glm::vec3(0.0f, 0.45f, d));
    level.Coin(from + glm::vec3(0.0f, 0.45f, -d));
  }
}

// --- modules: structures with a known way down, placed on the ground at `base`

// A slender tower; its bombs sit in the lower part, where a cut topples it cleanly. The blast
// pushes the cut pieces along the piece's right axis taken in its own frame, so a tower turned
// by `yaw` topples along the direction turned by twice that.
std::string Tower(Level& level, const std::string& id, glm::vec3 base, float height, float width, float yaw = 0.0f,
                  std::string color = {}) {
  PieceOptions options;
  options.color = std::move(color);
  options.rotation = {0.0f, yaw, 0.0f};
  options.band = glm::vec2(-height * 0.5f + 0.4f, -height * 0.5f + height * 0.38f);
  return level.Box(id, {width, height, width}, base + glm::vec3(0.0f, height * 0.5f, 0.0f), options);
}

Level Level01() {
  Level level("level_01", Peach());
  level.SetStock(1);
  level.SetTarget(3.0f);
  PieceOptions tower;
  tower.band = glm::vec2(-2.2f, 0.0f);
  tower.tag = "Player";  // it falls sideways onto the coins
  level.Box("tower", {1.0f, 6.0f, 1.0f}, {0.0f, 3.0f, 0.0f}, tower);
  CoinsAlongX(level, {0.0f, 0.0f, 0.0f}, {2.2f, 3.6f, 5.0f});
  level.TutorialHint({0.0f, 1.2f, -0.55f}, "Hold to aim,\nlet go to drop");
  level.Hint("goal", {0.0f, 4.4f, -0.55f}, "Then BOOM it\nunder the line");
  return level;
}

Level Level02() {
  Level level("level_02", Mint());
  level.SetStock(2);
  level.SetTarget(3.0f);
  // Turned an eighth, the towers topple toward or away from the camera, clear of the hut.
  Tower(level, "left_tower", {-2.6f, 0.0f, 0.0f}, 5.5f, 0.85f, 45.0f);
  level.Box("hut", {1.8f, 1.8f, 1.8f}, {0.0f, 0.9f, 0.0f});
  Tower(level, "right_tower", {2.6f, 0.0f, 0.0f}, 6.5f, 0.85f, 45.0f);
  level.Hint("each", {0.0f, 2.0f, -0.9f}, "One bomb\nper tower");
  return level;
}

Level Level03() {
  Level level("level_03", Lavender());
  level.SetStock(1);
  level.SetTarget(2.5f);
  level.Stack("block", {1.1f, 1.1f, 1.1f}, 6, {0.0f, 0.0f, 0.0f});
  // Beside the stack, where its top comes down (on one side or the other).
  level.Character({1.45f, 0.0f, -0.45f}, -30.0f, "Skin_Overalls", "Hair_ShortCrop", "Acc_HardHat");
  level.Character({-1.45f, 0.0f, -0.45f}, 30.0f);
  level.Character({-2.3f, 0.0f, -2.3f}, 40.0f, "Skin_Classic", "Hair_TopKnot");  // out of reach: it looks on
  level.Hint("low", {0.0f, 1.4f, -0.6f}, "Cut low: all\nabove falls");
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
  level.Hint("lean", {-1.0f, 3.0f, -0.5f}, "What leans on it\nfalls with it");
  return level;
}

Level Level05() {
  Level level("level_05", Sky());
  level.SetStock(2);
  level.SetTarget(2.5f);
  const auto floors = level.Frame("block", {2.4f, 2.0f}, 3, 1.7f, 0.4f, 0.3f, {0.0f, 0.0f, 0.0f});
  const float roof = TopOf(level, floors.back().back());
  level.Character({-0.55f, roof, 0.1f}, 20.0f);
  level.Character({0.6f, roof, -0.2f}, -25.0f);
  level.Hint("side", {-1.0f, 1.0f, -0.8f}, "Two legs on\none side");
  return level;
}

Palette Ocean() {
  return {"#FFF3B0", {"#8ECAE6", "#BDE0FE", "#CDE7F0"}, "#FFB4A2", "#FB8500", "#5C6B73", "#E0FBFC", "#FFFFFF"};
}
Palette Berry() {
  return {"#E2F0CB", {"#F6BD60", "#F7EDE2", "#F5CAC3"}, "#84A59D", "#F28482", "#6B705C", "#FFE5D9", "#FFFFFF"};
}
Palette Sunset() {
  return {"#D8E2DC", {"#FEC89A", "#FFD7BA", "#FAE1DD"}, "#F8EDEB", "#E5383B", "#6C584C", "#FCD5CE", "#FFFFFF"};
}
Palette Pistachio() {
  return {"#FFE5EC", {"#D0F4DE", "#A9DEF9", "#E4C1F9"}, "#FCF6BD", "#FF5D8F", "#70798C", "#FF99C8", "#FFFFFF"};
}
Palette Lilac() {
  return {"#EDF6F9", {"#E0AAFF", "#C77DFF", "#FFCCD5"}, "#FFF0F3", "#FFD166", "#5A4E7C", "#CDB4DB", "#FFFFFF"};
}
Palette Cream() {
  return {"#CCE3DE", {"#FFF1D0", "#F4D6CC", "#E8DAB2"}, "#C08497", "#F15152", "#6D6875", "#F7D6E0", "#FFFFFF"};
}
Palette Dusk() {
  return {"#DDE5B6", {"#B8C0FF", "#FFD6FF", "#C8B6FF", "#BBD0FF", "#E7C6FF"}, "#FFFFFC", "#FFB703", "#5E548E",
          "#F2E9E4", "#FFFFFF"};
}

// "<prefix><number>" (appended, not concatenated: GCC 12 warns about `"x" + std::to_string(n)`).
std::string Name(const std::string& prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

Level Level06() {
  Level level("level_06", Coral());
  level.SetStock(2);
  level.SetTarget(2.6f);
  // Two towers with a light deck resting on them; the cables are for show.
  // Turned an eighth, they topple toward or away from the camera and the deck drops between.
  const std::string west = Tower(level, "west_tower", {-2.4f, 0.0f, 0.0f}, 6.8f, 0.75f, 45.0f);
  const std::string east = Tower(level, "east_tower", {2.4f, 0.0f, 0.0f}, 6.8f, 0.75f, 45.0f,
                                 level.palette().pieces[0]);
  PieceOptions deck;
  deck.color = level.palette().accent;
  deck.band = glm::vec2(0.0f, 0.0f);
  deck.selectable = false;
  deck.mass = 0.6f;
  level.Box("deck", {5.0f, 0.25f, 0.8f}, {0.0f, 6.8f + 0.125f, 0.0f}, deck);
  level.Character({0.0f, TopOf(level, "deck"), 0.0f}, 0.0f, "Skin_Firefighter", "Hair_Spiky", "Acc_Goggles");
  level.Rod("cable_west", west, {0.0f, 1.0f, -0.38f}, "deck", {-1.2f, -0.12f, -0.3f}, 0.04f);
  level.Rod("cable_east", east, {0.0f, 1.0f, -0.38f}, "deck", {1.2f, -0.12f, -0.3f}, 0.04f);
  level.Hint("bridge", {0.0f, 7.3f, -0.5f}, "The deck falls\nwith its towers");
  return level;
}

Level Level07() {
  Level level("level_07", Sage());
  level.SetStock(2);
  level.SetTarget(3.2f);
  // A pedestal of loose cubes (they do not count toward the height) with a statue on it.
  level.CubeWall("pedestal", {-0.9f, 0.45f, 0.0f}, 0.9f, 2, 3);
  PieceOptions statue;
  statue.band = glm::vec2(-1.75f, -0.6f);
  level.Box("statue", {0.5f, 4.2f, 0.5f}, {0.0f, 1.8f + 2.1f, 0.0f}, statue);
  const std::string obelisk = Tower(level, "obelisk", {3.6f, 0.0f, 0.6f}, 5.5f, 0.8f, 45.0f);
  level.Tag(obelisk, "Player");  // it falls onto the coins
  CoinsAlongZ(level, {3.6f, 0.0f, 0.6f}, {2.0f, 3.4f});
  level.Hint("cubes", {-0.9f, 2.0f, -0.6f}, "Loose cubes\ndo not count");
  return level;
}

Level Level08() {
  Level level("level_08", Candy());
  level.SetStock(3);
  level.SetTarget(2.8f);
  // A temple front: four round columns, a lintel on each pair and a roof across the lintels.
  PieceOptions column;
  column.color = level.palette().pieces[0];
  column.band = glm::vec2(-1.9f, 0.2f);
  for (int i = 0; i < 4; ++i) {
    level.Cylinder("column_" + std::to_string(i + 1), 0.3f, 4.4f, {-2.4f + 1.6f * static_cast<float>(i), 2.2f, 0.0f},
                   column);
  }
  PieceOptions lintel;
  lintel.color = level.palette().accent;
  lintel.band = glm::vec2(0.0f, 0.0f);
  lintel.selectable = false;
  level.Box("lintel_west", {2.3f, 0.45f, 0.8f}, {-1.6f, 4.625f, 0.0f}, lintel);
  level.Box("lintel_east", {2.3f, 0.45f, 0.8f}, {1.6f, 4.625f, 0.0f}, lintel);
  PieceOptions roof = lintel;
  roof.color = level.palette().pieces[1];
  level.Box("roof", {3.0f, 0.45f, 0.8f}, {0.0f, 5.075f, 0.0f}, roof);
  level.Character({-0.5f, TopOf(level, "roof"), 0.0f}, 10.0f);
  level.Character({0.7f, TopOf(level, "roof"), 0.05f}, -15.0f, "Skin_Classic", "Hair_Afro", "Acc_Sunglasses");
  level.Hint("temple", {-2.4f, 2.0f, -0.45f}, "Four columns,\nthree bombs");
  return level;
}

Level Level09() {
  Level level("level_09", Ocean());
  level.SetStock(5);
  level.SetTarget(2.8f);
  // A castle: four round corner towers and a keep of stacked blocks, walled by loose cubes.
  // The towers topple along x, clear of the walls and of the keep.
  int corner = 0;
  for (float x : {-3.2f, 3.2f}) {
    for (float z : {-2.4f, 2.4f}) {
      PieceOptions tower;
      tower.color = level.palette().pieces[0];
      tower.band = glm::vec2(-2.5f, -0.8f);
      level.Prism("tower_" + std::to_string(++corner), 0.42f, 5.8f, 8, {x, 2.9f, z}, tower);
    }
  }
  level.Stack("keep_", {1.0f, 1.0f, 1.0f}, 5, {0.0f, 0.0f, 0.4f}, PieceOptions{.color = level.palette().pieces[1]});
  level.Pyramid("keep_roof", 1.1f, 0.9f, {0.0f, 5.0f, 0.4f}, PieceOptions{.color = level.palette().accent});
  // The side walls run between the towers, out of their way.
  level.CubeWall("wall_west", {-3.2f, 0.3f, -1.2f}, 0.6f, 2, 5, -90.0f);
  level.CubeWall("wall_east", {3.2f, 0.3f, -1.2f}, 0.6f, 2, 5, -90.0f);
  return level;
}

Level Level10() {
  Level level("level_10", Berry());
  level.SetStock(4);
  level.SetTarget(3.0f);
  // Downtown: an office frame, a chimney and a block of flats.
  const auto office = level.Frame("office", {2.4f, 2.2f}, 5, 1.6f, 0.35f, 0.28f, {-1.2f, 0.0f, 0.0f});
  level.Character({-1.2f, TopOf(level, office.back().back()), 0.0f}, 15.0f, "Skin_Lumberjack", "Hair_Braids", "Acc_Headphones");
  level.Character({1.2f, 0.0f, -2.4f}, -20.0f);
  Tower(level, "chimney", {3.0f, 0.0f, 1.2f}, 6.5f, 0.7f, 45.0f, level.palette().accent);
  level.Stack("flat_", {1.1f, 1.1f, 1.1f}, 5, {3.4f, 0.0f, -1.8f}, PieceOptions{.color = level.palette().pieces[2]});
  return level;
}

Level Level11() {
  Level level("level_11", Pistachio());
  level.SetStock(3);
  level.SetTarget(2.8f);
  // A pagoda: four tiers, each a body and a wide roof, smaller going up, and a spire; two lantern
  // posts beside it.
  float y = 0.0f;
  for (int tier = 0; tier < 4; ++tier) {
    const float radius = 0.66f - 0.06f * static_cast<float>(tier);
    const float height = 1.3f - 0.1f * static_cast<float>(tier);
    PieceOptions body;
    body.color = level.palette().pieces[static_cast<size_t>(tier) % 2];
    body.rotation = {0.0f, 30.0f, 0.0f};
    level.Prism("tier_" + std::to_string(tier + 1), radius, height, 6, {0.0f, y + height * 0.5f, 0.0f}, body);
    y += height;
    PieceOptions roof;
    roof.color = level.palette().pieces[2];
    roof.rotation = {0.0f, 30.0f, 0.0f};
    roof.band = glm::vec2(0.0f, 0.0f);
    level.Prism("roof_" + std::to_string(tier + 1), radius + 0.3f, 0.18f, 6, {0.0f, y + 0.09f, 0.0f}, roof);
    y += 0.18f;
  }
  level.Cylinder("spire", 0.12f, 1.3f, {0.0f, y + 0.65f, 0.0f},
                 PieceOptions{.color = level.palette().accent, .band = glm::vec2(0.0f, 0.0f)});
  Tower(level, "lantern_west", {-3.4f, 0.0f, 0.0f}, 4.2f, 0.45f, 45.0f, level.palette().pieces[1]);
  Tower(level, "lantern_east", {3.4f, 0.0f, 0.0f}, 4.2f, 0.45f, 45.0f, level.palette().pieces[1]);
  return level;
}

Level Level12() {
  Level level("level_12", Lilac());
  level.SetStock(3);
  level.SetTarget(3.2f);
  // Twin towers with a sky bridge between their fourth floors and cables between their roofs.
  const auto west = level.Frame("west", {2.2f, 2.2f}, 6, 1.55f, 0.32f, 0.26f, {-2.6f, 0.0f, 0.0f});
  const auto east = level.Frame("east", {2.2f, 2.2f}, 6, 1.55f, 0.32f, 0.26f, {2.6f, 0.0f, 0.0f});
  PieceOptions bridge;
  bridge.color = level.palette().accent;
  bridge.band = glm::vec2(0.0f, 0.0f);
  bridge.selectable = false;
  bridge.mass = 0.5f;
  level.Box("sky_bridge", {3.4f, 0.2f, 0.9f}, {0.0f, 4.0f * 1.55f + 0.1f, 0.0f}, bridge);
  level.Character({-2.6f, TopOf(level, west.back().back()), 0.0f}, 20.0f);
  level.Character({2.6f, TopOf(level, east.back().back()), 0.0f}, -20.0f, "Skin_Ninja", "Hair_TopKnot");
  level.Rod("cable_front", west.back().back(), {1.0f, 0.13f, -0.9f}, east.back().back(), {-1.0f, 0.13f, -0.9f}, 0.035f);
  level.Rod("cable_back", west.back().back(), {1.0f, 0.13f, 0.9f}, east.back().back(), {-1.0f, 0.13f, 0.9f}, 0.035f);
  return level;
}

Level Level13() {
  Level level("level_13", Cream());
  level.SetStock(4);
  level.SetTarget(3.5f);
  // A colonnade: eight pillars, four of them just under the line and four just over it, behind a
  // row of market stalls (one-storey frames, low enough already) and crates of loose cubes.
  const float heights[] = {5.4f, 3.1f, 4.6f, 3.0f, 3.05f, 5.0f, 2.95f, 4.4f};
  for (int i = 0; i < 8; ++i) {
    Tower(level, Name("pillar_", i + 1), {-5.6f + 1.6f * static_cast<float>(i), 0.0f, 2.0f}, heights[i], 0.55f, 45.0f,
          level.palette().pieces[static_cast<size_t>(i) % 2]);
  }
  for (int i = 0; i < 3; ++i) {
    level.Frame(Name("stall", i + 1), {1.8f, 1.4f}, 1, 1.9f, 0.2f, 0.16f, {-4.2f + 4.2f * static_cast<float>(i), 0.0f, -3.2f});
  }
  level.CubeWall("crates_west", {-6.6f, 0.35f, -1.2f}, 0.7f, 2, 3);
  level.CubeWall("crates_east", {5.2f, 0.35f, -1.2f}, 0.7f, 2, 3);
  level.Hint("line", {-5.6f, 5.9f, 1.6f}, "Only what is over\nthe line must fall");
  return level;
}

Level Level14() {
  Level level("level_14", Sunset());
  level.SetStock(6);
  level.SetTarget(3.0f);
  // A harbour: two crane frames with their booms resting on top, container stacks of loose
  // cubes, a lighthouse of drums and a row of bollards.
  for (int c = 0; c < 2; ++c) {
    const float x = c == 0 ? -3.6f : 1.0f;
    const std::string name = c == 0 ? "crane_west" : "crane_east";
    level.Frame(name, {1.8f, 1.6f}, 4, 1.5f, 0.28f, 0.22f, {x, 0.0f, 0.0f});
    PieceOptions boom;
    boom.color = level.palette().accent;
    boom.band = glm::vec2(0.0f, 0.0f);
    boom.selectable = false;
    boom.mass = 0.8f;
    level.Box(name + "_boom", {4.2f, 0.3f, 0.4f}, {x + 1.0f, 6.0f + 0.15f, 0.0f}, boom);
  }
  level.CubeWall("containers_a", {-2.2f, 0.4f, 2.6f}, 0.8f, 3, 4, 0.0f, {-0.05f, 0.05f});
  level.CubeWall("containers_b", {2.6f, 0.4f, 2.8f}, 0.8f, 2, 3, 0.0f, {-0.05f, 0.05f});
  float y = 0.0f;
  for (int d = 0; d < 5; ++d) {
    const float height = 1.0f;
    PieceOptions drum;
    drum.color = d % 2 == 0 ? level.palette().pieces[2] : level.palette().accent;
    level.Cylinder("drum_" + std::to_string(d + 1), 0.55f - 0.04f * static_cast<float>(d), height,
                   {5.4f, y + height * 0.5f, -1.4f}, drum);
    y += height;
  }
  for (int b = 0; b < 4; ++b) {
    level.Cylinder("bollard_" + std::to_string(b + 1), 0.22f, 0.7f, {-4.2f + 2.6f * static_cast<float>(b), 0.35f, -2.6f},
                   PieceOptions{.color = level.palette().pieces[1], .band = glm::vec2(0.0f, 0.0f)});
  }
  return level;
}

Level Level15() {
  Level level("level_15", Dusk());
  level.SetStock(7);
  level.SetTarget(7.9f);
  level.SetGround(120, 12);
  // A city block, deep rather than wide for a portrait screen: three tall towers in the back row
  // and two chimneys stand out above the line; the middle and front rows are low enough already,
  // so the tall ones must fall away from them, backward. Kiosks and crates fill the front.
  const float spacing = 5.4f;
  const int backFloors[] = {11, 10, 11};
  for (int i = 0; i < 3; ++i) {
    const float x = spacing * static_cast<float>(i - 1);
    level.Frame(Name("tower", i + 1), {2.4f, 2.4f}, backFloors[i], 1.5f, 0.34f, 0.26f, {x, 0.0f, spacing * 2.0f});
    level.Frame(Name("block", i + 1), {2.6f, 2.2f}, 5, 1.5f, 0.36f, 0.26f, {x, 0.0f, spacing});
  }
  level.Frame("shop1", {2.4f, 2.0f}, 5, 1.5f, 0.34f, 0.26f, {-spacing * 0.5f, 0.0f, 0.0f});
  level.Frame("shop2", {2.4f, 2.0f}, 5, 1.5f, 0.34f, 0.26f, {spacing * 0.5f, 0.0f, 0.0f});
  level.Stack("kiosk1_", {1.2f, 1.0f, 1.2f}, 6, {-spacing * 1.25f, 0.0f, 0.0f});
  level.Stack("kiosk2_", {1.2f, 1.0f, 1.2f}, 6, {spacing * 1.25f, 0.0f, 0.0f});
  level.Stack("kiosk3_", {1.2f, 1.0f, 1.2f}, 6, {0.0f, 0.0f, -spacing * 0.7f});
  Tower(level, "chimney_west", {-spacing * 1.6f, 0.0f, spacing}, 10.0f, 0.8f, 45.0f, level.palette().accent);
  Tower(level, "chimney_east", {spacing * 1.6f, 0.0f, spacing}, 10.0f, 0.8f, 45.0f, level.palette().accent);
  level.CubeWall("plaza", {-1.5f, 0.3f, -spacing * 0.7f - 1.6f}, 0.6f, 1, 6);
  level.CubeWall("crates", {-1.0f, 0.35f, spacing * 0.5f}, 0.7f, 2, 3);
  level.Hint("back", {0.0f, 17.5f, spacing * 2.0f}, "Only the tall\nones must fall");
  return level;
}

}  // namespace

std::vector<Level> ShippedLevels() {
  return {Level01(), Level02(), Level03(), Level04(), Level05(), Level06(), Level07(), Level08(),
          Level09(), Level10(), Level11(), Level12(), Level13(), Level14(), Level15()};
}

}  // namespace forge
