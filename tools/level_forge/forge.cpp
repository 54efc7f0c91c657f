/*
 * Turns calls that describe a building into JSON entries and assembles them into one level. The
 * solid shapes work out their world extent, grow the shared bounds and pass through AddPiece,
 * which checks the id and fills in colour, bomb band and the optional keys; Stack, Frame and Gate
 * are built from Box. Cube walls grow the bounds too, while rods, hints, characters and coins
 * leave them alone. ToJson gathers the lists and, unless views were set, fits the cameras to the
 * bounds and the target height, so it belongs after the building is complete. The palette position
 * is shared as well, so the order of calls decides which colours pieces get.
 */
#include "forge.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace forge {

namespace {

constexpr float kBombMargin = 0.35f;  // a bomb's slab half-thickness and a little more

Json Vec(glm::vec3 v) { return Json::array({levelfile::Round3(v.x), levelfile::Round3(v.y), levelfile::Round3(v.z)}); }
Json Vec2(glm::vec2 v) { return Json::array({levelfile::Round3(v.x), levelfile::Round3(v.y)}); }

// The range of heights for a bomb, measured from the piece's centre. A piece 1.1 high gives 0.55 -
// 0.35, so -0.2 to 0.2. A slab 0.3 high would give -0.2 for `half` and so a band upside down; thin
// pieces like that get the single height 0 instead.
glm::vec2 DefaultBand(float height) {
  const float half = height * 0.5f - kBombMargin;
  if (half <= 0.05f) return {0.0f, 0.0f};
  return {-half, half};
}

}  // namespace

Level::Level(std::string name, Palette palette) : m_name(std::move(name)), m_palette(std::move(palette)) {}

std::string Level::NextColor() {
  // Also keeps the modulo below from dividing by zero.
  if (m_palette.pieces.empty()) return "#CCCCCC";
  // Wraps around: with three colours the fourth call returns the first again.
  return m_palette.pieces[m_nextColor++ % m_palette.pieces.size()];
}

// The bounds start inverted (min at 1e9, max at -1e9), so the first point sets both ends. Callers
// may pass one point as both arguments.
void Level::Extend(glm::vec3 min, glm::vec3 max) {
  m_min = glm::min(m_min, min);
  m_max = glm::max(m_max, max);
}

// The last step for all pieces. `piece` must already hold its "id"; `height` is the size along the
// piece's own y axis and serves only for the default band. Returns the id so that callers can
// refer to the piece later.
std::string Level::AddPiece(Json piece, const PieceOptions& options, float height) {
  const std::string id = piece["id"];
  // Ids must be unique in a level, because rods, Tag and FindPiece look pieces up by them.
  if (FindPiece(id)) throw std::runtime_error(m_name + ": piece id \"" + id + "\" used twice");
  // Rotation, selectable, mass and tag are written only when they differ from the defaults, which
  // keeps the entries short.
  if (options.rotation != glm::vec3(0.0f)) piece["rotation"] = Vec(options.rotation);
  // A colour given by the caller does not use up a palette colour. Adding a piece without one
  // shifts the colours of the uncoloured pieces after it.
  piece["color"] = options.color.empty() ? NextColor() : options.color;
  piece["cutColor"] = m_palette.cut;
  piece["bombBand"] = Vec2(options.band.value_or(DefaultBand(height)));
  if (!options.selectable) piece["selectable"] = false;
  if (options.mass != 1.0f) piece["mass"] = levelfile::Round3(options.mass);
  if (!options.tag.empty()) piece["tag"] = options.tag;
  m_pieces.push_back(std::move(piece));
  return id;
}


std::string Level::Box(const std::string& id, glm::vec3 size, glm::vec3 center, const PieceOptions& options) {
  // Rotations are Euler angles in degrees; glm wants radians.
  const glm::quat rotation(glm::radians(options.rotation));
  for (int i = 0; i < 8; ++i) {
    // The three low bits of `i` pick the sign on x, y and z, which covers the eight corners: i = 5
    // is +x, -y, +z. The corners are turned before they reach the bounds, so a tilted box counts
    // with its real extent.
    const glm::vec3 corner{i & 1 ? size.x : -size.x, i & 2 ? size.y : -size.y, i & 4 ? size.z : -size.z};
    const glm::vec3 world = center + rotation * (corner * 0.5f);
    Extend(world, world);
  }
  Json piece{{"id", id}, {"shape", "box"}, {"size", Vec(size)}, {"position", Vec(center)}};
  return AddPiece(std::move(piece), options, size.y);
}

std::string Level::Cylinder(const std::string& id, float radius, float height, glm::vec3 center,
                            const PieceOptions& options, int segments) {
  const glm::quat rotation(glm::radians(options.rotation));
  for (int i = 0; i < 8; ++i) {
    // Uses the corners of the box around the cylinder. The bounds can therefore be a little wider
    // than the shape: radius 0.3 turned by 45 degrees reaches about 0.42 along x.
    const glm::vec3 corner{i & 1 ? radius : -radius, (i & 2 ? height : -height) * 0.5f, i & 4 ? radius : -radius};
    const glm::vec3 world = center + rotation * corner;
    Extend(world, world);
  }
  Json piece{{"id", id},
             {"shape", "cylinder"},
             {"radius", levelfile::Round3(radius)},
             {"height", levelfile::Round3(height)},
             {"segments", segments},
             {"position", Vec(center)}};
  return AddPiece(std::move(piece), options, height);
}

// `radius` runs to the corners, not to the flat sides. Each side adds one bottom and one top
// point, so 6 sides make 12 points.
std::string Level::Prism(const std::string& id, float radius, float height, int sides, glm::vec3 center,
                         const PieceOptions& options) {
  const glm::quat rotation(glm::radians(options.rotation));
  Json points = Json::array();
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    for (float y : {-height * 0.5f, height * 0.5f}) {
      const glm::vec3 local{radius * std::cos(a), y, radius * std::sin(a)};
      // The stored points are relative to the centre and not turned, since AddPiece writes the
      // rotation as its own key. Only the bounds need the turned world point.
      points.push_back(Vec(local));
      const glm::vec3 world = center + rotation * local;
      Extend(world, world);
    }
  }
  Json piece{{"id", id}, {"shape", "convex"}, {"points", points}, {"position", Vec(center)}};
  return AddPiece(std::move(piece), options, height);
}

std::string Level::Pyramid(const std::string& id, float base, float height, glm::vec3 baseCenter,
                           const PieceOptions& options) {
  // The piece's centre sits at mid-height so that its band is symmetric like the others'.
  const glm::vec3 center = baseCenter + glm::vec3(0.0f, height * 0.5f, 0.0f);
  const float h = base * 0.5f;
  // Four base corners and the tip, relative to mid-height. A rotation therefore turns the pyramid
  // about that point, not about its base.
  const std::vector<glm::vec3> local{{-h, -height * 0.5f, -h}, {h, -height * 0.5f, -h}, {h, -height * 0.5f, h},
                                     {-h, -height * 0.5f, h}, {0.0f, height * 0.5f, 0.0f}};
  const glm::quat rotation(glm::radians(options.rotation));
  Json points = Json::array();
  for (const auto& point : local) {
    points.push_back(Vec(point));
    const glm::vec3 world = center + rotation * point;
    Extend(world, world);
  }
  Json piece{{"id", id}, {"shape", "convex"}, {"points", points}, {"position", Vec(center)}};
  // Works on a copy, so that a band chosen here does not reach the caller's options. A height of
  // 0.9 gives -0.10 to 0. At 0.6 the lower end is already 0.05, and the max lifts the upper end to
  // match, so the band never turns upside down.
  PieceOptions adjusted = options;
  // Only the lower, wide part of a pyramid has room for a bomb.
  if (!adjusted.band) adjusted.band = glm::vec2(-height * 0.5f + kBombMargin, std::max(-height * 0.5f + kBombMargin, 0.0f));
  return AddPiece(std::move(piece), adjusted, height);
}

// Ids are the prefix and a number from 1 at the bottom. A rotation in `options` turns the blocks
// one by one about their own centres, not the stack as a whole. A count of 0 returns an empty
// list.
std::vector<std::string> Level::Stack(const std::string& prefix, glm::vec3 size, int count, glm::vec3 base,
                                      const PieceOptions& options) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    PieceOptions piece = options;
    if (piece.color.empty()) piece.color = NextColor();
    // Half a block is added because positions are centres: with blocks 1.1 high the third one (i =
    // 2) sits at 1.1 * 2.5 = 2.75 above the base.
    ids.push_back(Box(prefix + std::to_string(i + 1), size,
                      base + glm::vec3(0.0f, size.y * (static_cast<float>(i) + 0.5f), 0.0f), piece));
  }
  return ids;
}

// `storey` includes the slab, so the columns are `storey - slab` high: 1.7 and 0.3 give columns of
// 1.4, and three floors end at 5.1. The frame takes one palette colour for all its columns and the
// accent for its slabs.
std::vector<std::vector<std::string>> Level::Frame(const std::string& prefix, glm::vec2 footprint, int floors,
                                                   float storey, float column, float slab, glm::vec3 base) {
  std::vector<std::vector<std::string>> ids;
  const std::string columnColor = NextColor();
  // Moves the column centres inward so that their outer faces line up with the slab's edge: a
  // footprint of 2.4 with columns of 0.4 puts them at 1.0 from the middle. The y part of the
  // footprint is the depth along z.
  const glm::vec2 half = footprint * 0.5f - glm::vec2(column * 0.5f);
  float y = base.y;
  for (int f = 0; f < floors; ++f) {
    std::vector<std::string> floor;
    const float height = storey - slab;
    int corner = 0;
    // Columns 1 and 2 stand on the -x side, 3 and 4 on the +x side. The ids depend on this order.
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        PieceOptions options;
        options.color = columnColor;
        floor.push_back(Box(prefix + "_f" + std::to_string(f + 1) + "_c" + std::to_string(++corner),
                            {column, height, column}, {base.x + sx * half.x, y + height * 0.5f, base.z + sz * half.y},
                            options));
      }
    }
    y += height;
    PieceOptions slabOptions;
    slabOptions.color = m_palette.accent;
    // A slab is too thin for a range of heights, so its band is just its middle.
    slabOptions.band = glm::vec2(0.0f, 0.0f);
    slabOptions.mass = 2.0f;
    floor.push_back(Box(prefix + "_f" + std::to_string(f + 1) + "_slab", {footprint.x, slab, footprint.y},
                        {base.x, y + slab * 0.5f, base.z}, slabOptions));
    y += slab;
    ids.push_back(floor);
  }
  return ids;
}

// `span` is the full outer width: with 4 and columns of 0.5 the column centres lie 1.75 from the
// middle. Returns the left column, the right column and the lintel, in that order.
std::vector<std::string> Level::Gate(const std::string& prefix, float span, float height, float column, float lintel,
                                     glm::vec3 base, float depth, float yaw, float lintelMass,
                                     bool lintelSelectable) {
  const glm::quat turn(glm::radians(glm::vec3(0.0f, yaw, 0.0f)));
  const float offset = span * 0.5f - column * 0.5f;
  PieceOptions columnOptions;
  columnOptions.color = NextColor();
  columnOptions.rotation = {0.0f, yaw, 0.0f};
  std::vector<std::string> ids;
  // The sideways offset is turned by the same yaw as the box itself, so the columns stay under the
  // ends of the turned lintel. The lift to half height is added after the turn.
  ids.push_back(Box(prefix + "_left", {column, height, depth},
                    base + turn * glm::vec3(-offset, 0.0f, 0.0f) + glm::vec3(0.0f, height * 0.5f, 0.0f), columnOptions));
  ids.push_back(Box(prefix + "_right", {column, height, depth},
                    base + turn * glm::vec3(offset, 0.0f, 0.0f) + glm::vec3(0.0f, height * 0.5f, 0.0f), columnOptions));
  PieceOptions lintelOptions;
  lintelOptions.color = m_palette.accent;
  lintelOptions.rotation = {0.0f, yaw, 0.0f};
  lintelOptions.band = glm::vec2(0.0f, 0.0f);
  lintelOptions.mass = lintelMass;
  lintelOptions.selectable = lintelSelectable;
  // The lintel is centred over the base, so it needs the yaw only as its rotation and no turned
  // offset.
  ids.push_back(Box(prefix + "_lintel", {span, lintel, depth}, base + glm::vec3(0.0f, height + lintel * 0.5f, 0.0f),
                    lintelOptions));
  return ids;
}

// Joins two pieces by id, with an offset for each end. The ids are stored as given, without a
// lookup, so the caller must pass ids of pieces in this level.
void Level::Rod(const std::string& id, const std::string& fromPiece, glm::vec3 fromOffset, const std::string& toPiece,
                glm::vec3 toOffset, float radius) {
  Json rod{{"id", id},
           {"from", {{"piece", fromPiece}, {"offset", Vec(fromOffset)}}},
           {"to", {{"piece", toPiece}, {"offset", Vec(toOffset)}}},
           {"radius", levelfile::Round3(radius)},
           {"color", m_palette.rod}};
  m_rods.push_back(std::move(rod));
}

// `firstCube` is the centre of the lowest cube at one end, so a wall on the ground starts at half
// a cube's height. Columns run along the turned x axis and rows go up.
void Level::CubeWall(const std::string& id, glm::vec3 firstCube, float cubeSize, int rows, int columns, float yaw,
                     glm::vec2 zOffset, std::string color) {
  Json wall{{"id", id},
            {"position", Vec(firstCube)},
            {"cubeSize", levelfile::Round3(cubeSize)},
            {"rows", rows},
            {"columns", columns},
            {"color", color.empty() ? m_palette.cube : color}};
  if (yaw != 0.0f) wall["rotation"] = Vec({0.0f, yaw, 0.0f});
  if (zOffset != glm::vec2(0.0f)) wall["zOffset"] = Vec2(zOffset);
  const glm::quat turn(glm::radians(glm::vec3(0.0f, yaw, 0.0f)));
  // The centre of the cube in the opposite corner: 3 columns and 2 rows of 0.9 put it 1.8 along
  // and 0.9 up.
  const glm::vec3 far = firstCube + turn * glm::vec3(cubeSize * static_cast<float>(columns - 1),
                                                     cubeSize * static_cast<float>(rows - 1), 0.0f);
  // A turn can make the wall run toward smaller x or z (yaw 90 runs it along -z), so the two ends
  // are sorted before half a cube is added around them.
  Extend(glm::min(firstCube, far) - glm::vec3(cubeSize * 0.5f), glm::max(firstCube, far) + glm::vec3(cubeSize * 0.5f));
  m_walls.push_back(std::move(wall));
}

void Level::Hint(const std::string& id, glm::vec3 tip, const std::string& text, float size) {
  m_hints.push_back({{"id", id}, {"position", Vec(tip)}, {"text", text}, {"size", levelfile::Round3(size)},
                     {"color", m_palette.hint}});
}

// A level has one tutorial hint with a fixed id; a second call replaces the first.
void Level::TutorialHint(glm::vec3 tip, const std::string& text, float size) {
  m_tutorialHint = Json{{"id", "tutorial"}, {"position", Vec(tip)}, {"text", text}, {"size", levelfile::Round3(size)},
                        {"color", m_palette.hint}};
}

// Replaces the fitted cameras as a whole. A view left empty is omitted from the file, not fitted.
// The order must match the camera names in ToJson.
void Level::SetViews(std::optional<View> start, std::optional<View> inGame, std::optional<View> won,
                     std::optional<View> failed) {
  m_views = std::vector<std::optional<View>>{start, inGame, won, failed};
}

// Returns null for an unknown id. The pointer leads into the piece list, so it must not be kept
// while more pieces are added: the list may move them.
const Json* Level::FindPiece(const std::string& id) const {
  for (const auto& piece : m_pieces) {
    if (piece["id"] == id) return &piece;
  }
  return nullptr;
}

void Level::Bounds(glm::vec3& min, glm::vec3& max) const {
  min = m_min;
  max = m_max;
}

// Views on the building from the -Z side for a portrait screen (9:16, vertical field of view).
std::vector<Level::View> Level::FittedViews() const {
  // Needs at least one piece or cube wall, since the bounds are inverted until something has grown
  // them.
  const glm::vec3 center = (m_min + m_max) * 0.5f;
  const glm::vec3 half = (m_max - m_min) * 0.5f;
  const float fov = 50.0f;
  const float tanV = std::tan(glm::radians(fov * 0.5f));
  // The field of view is vertical, so a portrait screen sees less to the sides and the width needs
  // more distance than the same height.
  const float tanH = tanV * (9.0f / 16.0f);
  // Counts the target line as part of the building, so it stays in view even when the pieces are
  // lower.
  const float top = std::max(m_max.y, m_target);
  // Fit the width and the height (from the ground to the top), with a margin.
  const float fitWidth = std::max(half.x, half.z * 0.6f) * 1.3f / tanH;
  // For a single box of 1 x 6 x 1 with a target of 3, the width needs about 2.5 and the height (3
  // + 1) * 1.2 / 0.466, about 10.3.
  const float fitHeight = (top * 0.5f + 1.0f) * 1.2f / tanV;
  // The larger need wins, but never less than 6.5. Half the depth is added so that the fit holds
  // at the near face and not only at the centre: 10.8 in the example above.
  const float distance = std::max({fitWidth, fitHeight, 6.5f}) + half.z;
  const glm::vec3 focus{center.x, top * 0.5f, center.z};
  View start{focus + glm::vec3(distance * 0.42f, distance * 0.38f, -distance * 1.05f), focus, fov};
  View inGame{focus + glm::vec3(0.0f, distance * 0.12f, -distance), focus, fov};
  // Looks at half the target height, not half the building's.
  View won{glm::vec3(center.x - distance * 0.3f, m_target + distance * 0.55f, center.z - distance * 1.1f),
           glm::vec3(center.x, m_target * 0.5f, center.z), fov};
  // The eye stays 1.2 above the ground however tall the building is, so the view goes up at a high
  // one.
  View failed{glm::vec3(center.x + distance * 0.25f, 1.2f, center.z - distance * 0.9f), focus, fov};
  return {start, inGame, won, failed};
}

void Level::Character(glm::vec3 feet, float facing, const std::string& skin, const std::string& haircut,
                      const std::string& accessory) {
  Json character = {{"position", Vec(feet)}};
  // Facing and look are written only when given, as with a piece's optional keys.
  if (facing != 0.0f) character["facing"] = levelfile::Round3(facing);
  if (!skin.empty()) character["skin"] = skin;
  if (!haircut.empty()) character["haircut"] = haircut;
  if (!accessory.empty()) character["accessory"] = accessory;
  m_characters.push_back(std::move(character));
}

// For pieces whose helper takes no options, so that the tag can be added afterwards. Replaces an
// earlier tag; an unknown id changes nothing.
void Level::Tag(const std::string& id, const std::string& tag) {
  for (auto& piece : m_pieces) {
    if (piece["id"] == id) piece["tag"] = tag;
  }
}

void Level::Coin(glm::vec3 center) { m_collectibles.push_back({{"position", Vec(center)}}); }

// The JSON type keeps keys in the order they are added, so the order of the statements here is the
// order in the file. Nothing in the level changes, so it can be called again.
Json Level::ToJson(const Json* solution) const {
  Json level;
  level["bombStock"] = m_stock;
  level["targetHeight"] = levelfile::Round3(m_target);
  level["currencyKeys"] = Json::array({"Coin"});
  level["ground"] = {{"size", m_groundSize},
                     {"subdivisions", m_groundSubdivisions},
                     {"height", 0},
                     {"color", m_palette.ground}};

  std::vector<std::optional<View>> views;
  if (m_views) {
    views = *m_views;
  } else {
    for (const auto& view : FittedViews()) views.emplace_back(view);
  }
  // Starts as an object so that a level whose four views are all empty gets {} and not null.
  Json cameras = Json::object();
  // Matched by index to the views, so it has to follow the order used by SetViews and FittedViews.
  const char* names[] = {"start", "inGame", "won", "failed"};
  for (size_t i = 0; i < views.size(); ++i) {
    if (!views[i]) continue;
    cameras[names[i]] = {{"position", Vec(views[i]->position)},
                         {"lookAt", Vec(views[i]->lookAt)},
                         {"fov", levelfile::Round3(views[i]->fov)}};
  }
  level["cameras"] = cameras;
  // Empty optional lists are left out of the file; cameras, pieces and solution are always
  // written.
  if (!m_hints.empty()) level["hints"] = m_hints;
  if (m_tutorialHint) level["tutorialHint"] = *m_tutorialHint;
  level["pieces"] = m_pieces;
  if (!m_rods.empty()) level["rods"] = m_rods;
  if (!m_walls.empty()) level["cubeWalls"] = m_walls;
  if (!m_characters.empty()) level["characters"] = m_characters;
  if (!m_collectibles.empty()) level["collectibles"] = m_collectibles;
  // Without a solution an empty list is written, so the key is always there.
  level["solution"] = solution ? *solution : Json::array();
  return level;
}

}  // namespace forge
