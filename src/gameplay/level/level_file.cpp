/*
 * Turns the JSON text of a level file into a LevelDescription, or into a failure whose message has
 * one line per problem. Each JSON object is read through its own Fields, which checks the type and
 * range of a value, stores it only when it is acceptable and otherwise records an error in the
 * shared Problems, so reading goes on and one run reports many mistakes. After the lists are read
 * come the checks between entries, and then the size limits if there is no error so far. Unknown
 * keys are warnings: they are logged and do not fail the file.
 */
#include "gameplay/level/level_file.h"

#include "gameplay/characters/character_looks.h"

#include "platform/device/atomic_file.h"
#include "platform/device/json_file.h"
#include "platform/log/log.h"
#include "platform/mesh/convex_hull.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace Tolvek {

namespace {

using nlohmann::json;
using engine::DescribeJsonValue;

// Collects the problems of one file.
struct Problems {
  std::string file;
  // Errors. One entry is enough to make ParseLevelFile fail.
  std::vector<std::string> lines;
  // Logged whether or not the file is accepted.
  std::vector<std::string> warnings;
  // Empty parts are left out together with their colon. The file tower.json, the place pieces[2]
  // and the field mass give "tower.json: pieces[2]: mass: " and then the problem. Add builds its
  // line the same way.
  void Warn(const std::string& where, const std::string& field, const std::string& problem) {
    std::string line = file + ": ";
    if (!where.empty()) line += where + ": ";
    if (!field.empty()) line += field + ": ";
    warnings.push_back(line + problem);
  }
  void Add(const std::string& where, const std::string& field, const std::string& problem) {
    std::string line = file + ": ";
    if (!where.empty()) line += where + ": ";
    if (!field.empty()) line += field + ": ";
    lines.push_back(line + problem);
  }
};

// Reads the fields of one JSON object and reports keys nobody asked for.
class Fields {
 public:
  // Keeps references to both the collector and the JSON object, and the destructor still uses
  // them, so both must outlive the reader.
  Fields(Problems& problems, const json& object, std::string where)
      : m_problems(problems), m_object(object), m_where(std::move(where)) {}
  // The check for unknown keys waits until the reader goes out of scope, when its owner has asked
  // for all the keys it understands. A value that is not an object has no keys, and asking its
  // iterator for one would throw.
  ~Fields() {
    if (!m_object.is_object()) return;
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
      if (std::find(m_known.begin(), m_known.end(), it.key()) == m_known.end()) {
        m_problems.Warn(m_where, it.key(), engine::UnknownFieldWarning(it.key(), m_known));
      }
    }
  }
  // A copy would have a destructor of its own and report the same unknown keys again.
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  const std::string& where() const { return m_where; }
  void Error(const std::string& field, const std::string& problem) { m_problems.Add(m_where, field, problem); }

  // The value of `key`, or nullptr when absent (reported when `required`).
  const json* Get(const char* key, bool required = false) {
    // An absent key is noted as well, so the list given to the unknown-key warning holds the
    // optional keys that this object left out.
    if (std::find(m_known.begin(), m_known.end(), key) == m_known.end()) m_known.emplace_back(key);
    auto it = m_object.find(key);
    if (it == m_object.end()) {
      if (required) Error(key, "missing (required)");
      return nullptr;
    }
    // Points into the parsed document, so it is valid only while that document lives. A JSON null
    // counts as present and then fails the caller's type check.
    return &*it;
  }

  // Neither reports anything nor marks the key as known; a key tested just with Has would still
  // draw the unknown-key warning.
  bool Has(const char* key) const { return m_object.contains(key); }

  // Both bounds are inclusive. A number written as 4.0 is refused, because JSON parsing makes it a
  // floating-point value.
  void Int(const char* key, int& field, int min, int max, bool required = false) {
    const json* value = Get(key, required);
    if (!value) return;
    if (!value->is_number_integer() && !value->is_number_unsigned()) {
      Error(key, "expected a whole number, found " + DescribeJsonValue(*value));
      return;
    }
    // Read wide first, so that 5000000000 is seen as out of range instead of being cut down to
    // some other int.
    const long long number = value->get<long long>();
    if (number < min || number > max) {
      Error(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                     value->dump());
      return;
    }
    field = static_cast<int>(number);
  }

  // `check` returns an empty string when the number is acceptable, else what is expected.
  void Float(const char* key, float& field, bool required = false, const char* rule = nullptr,
             bool (*accept)(float) = nullptr) {
    // `accept` returns true for a good number and `rule` is its wording: "above 0" with the value
    // -1 gives "expected a number above 0, found -1". Without a rule any finite number passes.
    const json* value = Get(key, required);
    if (!value) return;
    if (!value->is_number()) {
      Error(key, std::string("expected a number") + (rule ? " " + std::string(rule) : "") + ", found " +
                     DescribeJsonValue(*value));
      return;
    }
    const float number = value->get<float>();
    // A number too large for a float, such as 1e60, turns infinite in the conversion and is
    // refused here.
    if (!std::isfinite(number) || (accept && !accept(number))) {
      Error(key, std::string("expected a number ") + (rule ? rule : "that is finite") + ", found " + value->dump());
      return;
    }
    field = number;
  }

  void Bool(const char* key, bool& field) {
    const json* value = Get(key);
    if (!value) return;
    if (!value->is_boolean()) {
      Error(key, "expected true or false, found " + DescribeJsonValue(*value));
      return;
    }
    field = value->get<bool>();
  }

  // An empty string is accepted, so callers that need some text test for it themselves.
  void String(const char* key, std::string& field, bool required = false) {
    const json* value = Get(key, required);
    if (!value) return;
    if (!value->is_string()) {
      Error(key, "expected a string, found " + DescribeJsonValue(*value));
      return;
    }
    field = value->get<std::string>();
  }

  void Vec3(const char* key, glm::vec3& field, bool required = false, bool positive = false) {
    const json* value = Get(key, required);
    if (!value) return;
    // Parsed into a local first, because ParseVec3 may fill one or two components before it fails;
    // the field then keeps its default whole.
    glm::vec3 parsed;
    if (!ParseVec3(*value, parsed, positive)) {
      Error(key, std::string("expected an array of 3 numbers") + (positive ? " above 0" : "") + ", found " +
                     DescribeJsonValue(*value));
      return;
    }
    field = parsed;
  }

  // [min, max] with min <= max.
  void Range(const char* key, glm::vec2& field) {
    const json* value = Get(key);
    if (!value) return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) {
      Error(key, "expected [min, max] (2 numbers), found " + DescribeJsonValue(*value));
      return;
    }
    const float low = (*value)[0].get<float>();
    const float high = (*value)[1].get<float>();
    // Equal ends are allowed, so [1, 1] passes and [2, 1] does not.
    if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
      Error(key, "expected [min, max] with min <= max, found " + value->dump());
      return;
    }
    field = {low, high};
  }

  void Color(const char* key, glm::vec4& field) {
    const json* value = Get(key);
    if (!value) return;
    // The field can be passed directly, since ParseColor writes its output only on success.
    if (!ParseColor(*value, field)) Error(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + DescribeJsonValue(*value));
  }

  // On failure `out` may be partly written, so callers must not use it then. Static because the
  // hull points, which are array items and not named fields, go through it too.
  static bool ParseVec3(const json& value, glm::vec3& out, bool positive) {
    if (!value.is_array() || value.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      if (!value[i].is_number()) return false;
      const float component = value[i].get<float>();
      if (!std::isfinite(component) || (positive && component <= 0.0f)) return false;
      out[i] = component;
    }
    return true;
  }

  static bool ParseColor(const json& value, glm::vec4& out) {
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    glm::vec4 colour{1.0f};
    // Two digits per channel after the '#'. "#FF8000" has 7 characters, so channels 0 to 2 are
    // read as 255, 128 and 0, giving about 1, 0.5 and 0, and alpha keeps its preset 1. With 9
    // characters the loop runs once more and reads alpha.
    for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
      int byte = 0;
      for (size_t k = 0; k < 2; ++k) {
        const char c = text[1 + channel * 2 + k];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // The first digit ends up worth sixteen times the second: "80" becomes 8 * 16 + 0 = 128.
        byte = byte * 16 + digit;
      }
      colour[static_cast<int>(channel)] = static_cast<float>(byte) / 255.0f;
    }
    out = colour;
    return true;
  }

 private:
  Problems& m_problems;
  const json& m_object;
  std::string m_where;
  // Each key asked for so far, once, in the order of the first request.
  std::vector<std::string> m_known;
};

bool Positive(float value) { return value > 0.0f; }
// Both ends are excluded: at 180 degrees the tangent of the half angle, which a perspective view
// is built from, has no finite value.
bool FieldOfView(float value) { return value > 0.0f && value < 180.0f; }

// "pieces[2] \"tower\"" once the id is known.
std::string ElementName(const std::string& list, size_t index, const json& item) {
  std::string name = list + "[" + std::to_string(index) + "]";
  if (item.is_object()) {
    auto id = item.find("id");
    // dump() writes the id with its quotes and escapes, so a line break inside an id cannot split
    // the message. An id that is missing, empty or not a string leaves just the index.
    if (id != item.end() && id->is_string() && !id->get<std::string>().empty()) name += " " + id->dump();
  }
  return name;
}

// The array under `key` (nullptr when absent or not an array, the latter reported).
const json* ArrayField(Fields& fields, const char* key, bool required = false) {
  const json* value = fields.Get(key, required);
  if (!value) return nullptr;
  if (!value->is_array()) {
    fields.Error(key, "expected an array, found " + DescribeJsonValue(*value));
    return nullptr;
  }
  // An empty array is returned like any other; a list that needs entries is tested by the caller.
  return value;
}

// Tested before a Fields is made for the item, so that a wrong type gives one clear error instead
// of a missing-field error for each required key.
bool RequireObject(Problems& problems, const std::string& where, const json& item) {
  if (item.is_object()) return true;
  problems.Add(where, "", "expected an object, found " + DescribeJsonValue(item));
  return false;
}

// Asks for the fields of all three shapes whatever the shape is, but requires only those of the
// shape given: size for a box, radius and height for a cylinder, points for a convex piece. Fields
// that belong to another shape are then refused.
void ReadPiece(Problems& problems, const std::string& where, const json& item, PieceDescription& piece) {
  Fields fields(problems, item, where);
  fields.String("id", piece.id, true);
  // A missing id was already reported by the read above, and the Has test keeps it from getting a
  // second error.
  if (fields.Has("id") && piece.id.empty()) fields.Error("id", "must not be empty");

  std::string shape;
  fields.String("shape", shape, true);
  // Without a shape nothing tells which fields are out of place, so the checks below are skipped
  // and the missing shape is the error to mend first.
  const bool hasShape = fields.Has("shape");
  if (shape == "box") piece.shape = PieceShape::Box;
  else if (shape == "cylinder") piece.shape = PieceShape::Cylinder;
  else if (shape == "convex") piece.shape = PieceShape::Convex;
  else if (hasShape && item["shape"].is_string()) {
    // Reached for a string that names no shape; a shape of another type has been reported by
    // String.
    fields.Error("shape", "expected \"box\", \"cylinder\" or \"convex\", found \"" + shape + "\"");
  }

  const bool box = shape == "box", cylinder = shape == "cylinder", convex = shape == "convex";
  // The shape test serves as the required flag. Other shapes still ask for the key, which makes it
  // known, so a misplaced size gets the specific error below and no unknown-key warning besides.
  fields.Vec3("size", piece.size, box, true);
  fields.Float("radius", piece.radius, cylinder, "above 0", Positive);
  fields.Float("height", piece.height, cylinder, "above 0", Positive);
  fields.Int("segments", piece.segments, 3, 128);
  if (const json* points = fields.Get("points", convex)) {
    piece.points.clear();
    bool ok = points->is_array();
    if (ok) {
      for (const json& point : *points) {
        glm::vec3 parsed;
        if (!Fields::ParseVec3(point, parsed, false)) {
          ok = false;
          // One bad point condemns the whole list, so the error names the list and not the point.
          break;
        }
        piece.points.push_back(parsed);
      }
    }
    if (!ok) {
      fields.Error("points", "expected an array of [x, y, z] points, found " + DescribeJsonValue(*points));
    } else if (piece.points.size() < 4 || engine::mesh::ComputeConvexHull(piece.points).isFlat()) {
      // The count is tested first, so the hull is computed for 4 points or more. The four corners
      // of a square fail as flat; the four corners of a tetrahedron pass.
      fields.Error("points", "the points must span a volume (at least 4 points not on one plane)");
    }
  }
  // An error and not a warning, because the builder would ignore the field and the piece would not
  // look as its author wrote it.
  if (hasShape && !box && fields.Has("size")) fields.Error("size", "only a box has a size");
  if (hasShape && !cylinder) {
    for (const char* key : {"radius", "height", "segments"}) {
      if (fields.Has(key)) fields.Error(key, "only a cylinder has a " + std::string(key));
    }
  }
  if (hasShape && !convex && fields.Has("points")) fields.Error("points", "only a convex piece has points");

  fields.Vec3("position", piece.position);
  fields.Vec3("rotation", piece.rotation);
  fields.Color("color", piece.color);
  fields.Color("cutColor", piece.cutColor);
  fields.Range("bombBand", piece.bombBand);
  fields.Bool("selectable", piece.selectable);
  fields.Bool("highlight", piece.highlight);
  fields.Float("mass", piece.mass, false, "above 0", Positive);
  fields.String("tag", piece.tag);
}

// A look id must be one the character model draws ("" takes the level's worker look).
void CheckLookId(Fields& fields, const char* key, const std::string& id, const std::vector<std::string>& known) {
  if (id.empty() || std::find(known.begin(), known.end(), id) != known.end()) return;
  std::string list;
  for (const auto& name : known) list += (list.empty() ? "" : ", ") + name;
  fields.Error(key, "unknown id \"" + id + "\" (known: " + list + ")");
}

void ReadCharacter(Problems& problems, const std::string& where, const json& item, CharacterDescription& character) {
  if (!item.is_object()) {
    problems.Add(where, "", "expected an object, found " + DescribeJsonValue(item));
    return;
  }
  Fields fields(problems, item, where);
  fields.Vec3("position", character.position, true);
  fields.Float("facing", character.facing);
  fields.String("skin", character.skin);
  fields.String("haircut", character.haircut);
  fields.String("accessory", character.accessory);
  // A look part of the wrong type was reported by String and left empty, and an empty id passes
  // here, so it gets one error.
  CheckLookId(fields, "skin", character.skin, KnownSkins());
  CheckLookId(fields, "haircut", character.haircut, KnownHaircuts());
  CheckLookId(fields, "accessory", character.accessory, KnownAccessories());
}

void ReadCollectible(Problems& problems, const std::string& where, const json& item, CollectibleDescription& collectible) {
  if (!item.is_object()) {
    problems.Add(where, "", "expected an object, found " + DescribeJsonValue(item));
    return;
  }
  Fields fields(problems, item, where);
  fields.Vec3("position", collectible.position, true);
  // Preset to the accepted value, so a missing kind passes and a kind of the wrong type is
  // reported once. Nothing is stored, because the description already defaults to Coin.
  std::string kind = "coin";
  fields.String("kind", kind);
  if (kind != "coin") fields.Error("kind", "expected \"coin\", found \"" + kind + "\"");
}

// The end itself is required but its fields are not, so an empty object means a fixed point at the
// origin. The key is asked for through the rod's own reader, which makes it known there, and
// errors inside the end carry a path such as rods[0]: from.
void ReadRodEnd(Problems& problems, const std::string& where, const char* key, Fields& rod, RodEndDescription& end) {
  const json* value = rod.Get(key, true);
  if (!value) return;
  const std::string endWhere = where + ": " + key;
  if (!RequireObject(problems, endWhere, *value)) return;
  Fields fields(problems, *value, endWhere);
  fields.String("piece", end.piece);
  fields.Vec3("offset", end.offset);
}

void ReadCamera(Problems& problems, const std::string& where, const json& item, CameraViewDescription& view) {
  if (!RequireObject(problems, where, item)) return;
  Fields fields(problems, item, where);
  fields.Vec3("position", view.position, true);
  fields.Vec3("lookAt", view.lookAt, true);
  fields.Float("fov", view.fov, false, "between 0 and 180", FieldOfView);
  // The view looks along lookAt minus position, and a vector of almost no length gives no
  // direction to turn to.
  if (glm::length(view.lookAt - view.position) < 1e-4f) fields.Error("lookAt", "must differ from position");
}

// Used for the list of hints and for the tutorial hint, so the tutorial hint must have an id as
// well, although its node gets a fixed name.
void ReadHint(Problems& problems, const std::string& where, const json& item, HintDescription& hint) {
  if (!RequireObject(problems, where, item)) return;
  Fields fields(problems, item, where);
  fields.String("id", hint.id, true);
  if (fields.Has("id") && hint.id.empty()) fields.Error("id", "must not be empty");
  fields.Vec3("position", hint.position);
  fields.String("text", hint.text);
  fields.Float("size", hint.size, false, "above 0", Positive);
  fields.Color("color", hint.color);
}

// The first entry with an id passes and each later one is reported: the ids a, b, a give one
// error, at index 2. Empty ids are not compared with each other.
void CheckUnique(Problems& problems, const std::string& list, const std::vector<std::string>& ids) {
  std::set<std::string> seen;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].empty()) continue;
    if (!seen.insert(ids[i]).second) {
      problems.Add(list + "[" + std::to_string(i) + "] \"" + ids[i] + "\"", "id", "used by an earlier entry");
    }
  }
}

// A level over these is refused, not simulated: every body costs physics time in every step.
// The largest shipped level has about 320 bodies and 160 m3 of pieces, all within 20 m.
constexpr int kMaxBodies = 1000;            // pieces, wall cubes and rods
constexpr float kMaxTotalVolume = 2000.0f;  // m3 of pieces and wall cubes
constexpr float kMaxExtent = 100.0f;        // m from the origin, for every position and point
constexpr float kMaxPieceSize = 50.0f;      // m along any axis of one piece
constexpr std::size_t kMaxConvexPoints = 256;
constexpr std::size_t kMaxCharacters = 20;     // thirteen ragdoll parts each once crushed
constexpr std::size_t kMaxCollectibles = 100;

// Checks each entry by itself and adds up bodies and volume for the whole level. Two pieces, one
// rod and a wall of 10 rows by 20 columns make 203 bodies. Characters and collectibles are not
// part of that sum and have their own limits.
void CheckLimits(Problems& problems, const LevelDescription& level) {
  // Tests each axis by itself, so the allowed space is a cube: a point at 100 on all three axes
  // passes, and 101 on one axis fails.
  auto far = [](const glm::vec3& point) {
    return std::abs(point.x) > kMaxExtent || std::abs(point.y) > kMaxExtent || std::abs(point.z) > kMaxExtent;
  };
  const std::string limit = " (a level stays within " + std::to_string(static_cast<int>(kMaxExtent)) + " m of the origin)";
  // Kept as doubles because one wall can hold 10000 cubes and the number of walls has no limit of
  // its own, so an int total could overflow.
  double bodies = static_cast<double>(level.pieces.size()) + static_cast<double>(level.rods.size());
  double volume = 0.0;
  for (size_t i = 0; i < level.pieces.size(); ++i) {
    const PieceDescription& piece = level.pieces[i];
    const std::string where = "pieces[" + std::to_string(i) + "] \"" + piece.id + "\"";
    if (far(piece.position)) problems.Add(where, "position", "too far from the origin" + limit);
    glm::vec3 extent{0.0f};
    switch (piece.shape) {
      case PieceShape::Box: extent = piece.size; break;
      // The box around an upright cylinder: radius 0.5 and height 1 give 1 by 1 by 1. Extents are
      // taken in the piece's own frame, so its rotation plays no part.
      case PieceShape::Cylinder: extent = {2.0f * piece.radius, piece.height, 2.0f * piece.radius}; break;
      case PieceShape::Convex: {
        if (piece.points.size() > kMaxConvexPoints) {
          problems.Add(where, "points", "holds " + std::to_string(piece.points.size()) + " points, more than the " +
                                            std::to_string(kMaxConvexPoints) + " a piece may have");
        }
        glm::vec3 low{0.0f}, high{0.0f};
        for (size_t k = 0; k < piece.points.size(); ++k) {
          // The first point sets both corners. Starting from zero would pull the origin into the
          // box, and points between x = 2 and x = 3 would measure 3 instead of 1.
          low = k ? glm::min(low, piece.points[k]) : piece.points[k];
          high = k ? glm::max(high, piece.points[k]) : piece.points[k];
        }
        extent = high - low;
        break;
      }
    }
    if (extent.x > kMaxPieceSize || extent.y > kMaxPieceSize || extent.z > kMaxPieceSize) {
      problems.Add(where, "", "too large: a piece spans at most " + std::to_string(static_cast<int>(kMaxPieceSize)) +
                                  " m along each axis");
    }
    // A box around the shape is enough for a limit.
    volume += static_cast<double>(extent.x) * extent.y * extent.z;
  }
  for (size_t i = 0; i < level.cubeWalls.size(); ++i) {
    const CubeWallDescription& wall = level.cubeWalls[i];
    const std::string where = "cubeWalls[" + std::to_string(i) + "] \"" + wall.id + "\"";
    if (far(wall.position)) problems.Add(where, "position", "too far from the origin" + limit);
    const double cubes = static_cast<double>(wall.rows) * wall.columns;
    bodies += cubes;
    volume += cubes * wall.cubeSize * wall.cubeSize * wall.cubeSize;
    // The longer side of the wall: 10 rows and 20 columns of 1 m cubes with an offset multiplier
    // of 1.5 span 30 m.
    const double span = std::max(wall.rows, wall.columns) * wall.cubeSize * wall.offsetMultiplier;
    if (span > kMaxExtent) problems.Add(where, "", "too large: the wall spans " + std::to_string(span) + " m" + limit);
  }
  for (size_t i = 0; i < level.rods.size(); ++i) {
    const RodDescription& rod = level.rods[i];
    for (const auto* end : {&rod.from, &rod.to}) {
      // Applies to both kinds of end, so an offset inside a piece's frame has the same bound as a
      // fixed point.
      if (far(end->offset)) {
        problems.Add("rods[" + std::to_string(i) + "] \"" + rod.id + "\"", end == &rod.from ? "from.offset" : "to.offset",
                     "too far from the origin" + limit);
      }
    }
  }
  for (size_t i = 0; i < level.characters.size(); ++i) {
    if (far(level.characters[i].position)) problems.Add("characters[" + std::to_string(i) + "]", "position", "too far from the origin" + limit);
  }
  for (size_t i = 0; i < level.collectibles.size(); ++i) {
    if (far(level.collectibles[i].position)) problems.Add("collectibles[" + std::to_string(i) + "]", "position", "too far from the origin" + limit);
  }
  if (level.characters.size() > kMaxCharacters) {
    problems.Add("characters", "", "holds " + std::to_string(level.characters.size()) + " characters, more than the " +
                                       std::to_string(kMaxCharacters) + " a level may have");
  }
  if (level.collectibles.size() > kMaxCollectibles) {
    problems.Add("collectibles", "", "holds " + std::to_string(level.collectibles.size()) + " collectibles, more than the " +
                                         std::to_string(kMaxCollectibles) + " a level may have");
  }
  if (bodies > kMaxBodies) {
    // The cast drops the decimals that to_string would print for a double, so the message says
    // 1203 and not 1203.000000.
    problems.Add("", "", "the level holds " + std::to_string(static_cast<long long>(bodies)) +
                             " bodies (pieces, wall cubes and rods), more than the " + std::to_string(kMaxBodies) +
                             " a level may have");
  }
  if (volume > kMaxTotalVolume) {
    problems.Add("", "", "the pieces and wall cubes fill " + std::to_string(static_cast<long long>(volume)) +
                             " m3, more than the " + std::to_string(static_cast<int>(kMaxTotalVolume)) +
                             " m3 a level may have");
  }
}

}  // namespace

// The file name heads each message and its stem names the level, so "tower.json" becomes "tower".
// Text that is not valid JSON fails at once with the parser's own message and code; problems in
// the content are gathered and returned together.
engine::Result<LevelDescription> ParseLevelFile(const std::string& text, const std::string& fileName) {
  Problems problems{fileName, {}, {}};
  auto parsed = engine::ParseJson(text, fileName);
  if (!parsed) return engine::Result<LevelDescription>::Failure(parsed.Error(), parsed.Code());
  // A reference into `parsed`, which therefore has to live as long as the readers below.
  const json& root = parsed.Value();
  if (!root.is_object()) {
    return engine::Result<LevelDescription>::Failure(fileName + ": expected a JSON object at the top, found " +
                                                     DescribeJsonValue(root));
  }

  LevelDescription level;
  level.name = std::filesystem::path(fileName).stem().string();
  {
    // This reader sits in a block of its own so that its destructor adds the warnings for unknown
    // top-level keys before the warnings are logged further down.
    Fields fields(problems, root, "");
    fields.Int("bombStock", level.bombStock, 0, 1000, true);
    // No rule is given, so zero and negative heights pass.
    fields.Float("targetHeight", level.targetHeight, true);

    if (const json* keys = ArrayField(fields, "currencyKeys")) {
      for (size_t i = 0; i < keys->size(); ++i) {
        if ((*keys)[i].is_string()) level.currencyKeys.push_back((*keys)[i].get<std::string>());
        else fields.Error("currencyKeys[" + std::to_string(i) + "]", "expected a string, found " + DescribeJsonValue((*keys)[i]));
      }
    }

    if (const json* ground = fields.Get("ground")) {
      if (RequireObject(problems, "ground", *ground)) {
        // Starts from the defaults, so an empty object gives a ground of size 10 at height 0.
        // Without the key the level has no ground at all.
        GroundDescription description;
        Fields groundFields(problems, *ground, "ground");
        groundFields.Int("size", description.size, 1, 10000);
        groundFields.Int("subdivisions", description.subdivisions, 1, 256);
        groundFields.Float("height", description.height);
        groundFields.Color("color", description.color);
        level.ground = description;
      }
    }

    if (const json* pieces = ArrayField(fields, "pieces", true)) {
      if (pieces->empty()) fields.Error("pieces", "a level needs at least one piece");
      for (size_t i = 0; i < pieces->size(); ++i) {
        const std::string where = ElementName("pieces", i, (*pieces)[i]);
        // A wrong entry is reported and dropped, and the loop goes on so that later entries are
        // checked in the same run.
        if (!RequireObject(problems, where, (*pieces)[i])) continue;
        PieceDescription piece;
        ReadPiece(problems, where, (*pieces)[i], piece);
        // Kept even when it had errors. The checks on rods and the solution can then still find it
        // by id and do not add follow-on errors about a missing piece.
        level.pieces.push_back(std::move(piece));
      }
    }

    if (const json* rods = ArrayField(fields, "rods")) {
      for (size_t i = 0; i < rods->size(); ++i) {
        const std::string where = ElementName("rods", i, (*rods)[i]);
        if (!RequireObject(problems, where, (*rods)[i])) continue;
        RodDescription rod;
        Fields rodFields(problems, (*rods)[i], where);
        rodFields.String("id", rod.id, true);
        ReadRodEnd(problems, where, "from", rodFields, rod.from);
        ReadRodEnd(problems, where, "to", rodFields, rod.to);
        rodFields.Float("radius", rod.radius, false, "above 0", Positive);
        rodFields.Color("color", rod.color);
        level.rods.push_back(std::move(rod));
      }
    }

    if (const json* walls = ArrayField(fields, "cubeWalls")) {
      for (size_t i = 0; i < walls->size(); ++i) {
        const std::string where = ElementName("cubeWalls", i, (*walls)[i]);
        if (!RequireObject(problems, where, (*walls)[i])) continue;
        CubeWallDescription wall;
        Fields wallFields(problems, (*walls)[i], where);
        wallFields.String("id", wall.id, true);
        wallFields.Vec3("position", wall.position);
        wallFields.Vec3("rotation", wall.rotation);
        wallFields.Float("cubeSize", wall.cubeSize, false, "above 0", Positive);
        wallFields.Float("offsetMultiplier", wall.offsetMultiplier, false, "above 0", Positive);
        // These bounds apply to one side at a time. A wall of 40 by 40 passes here, and its 1600
        // cubes are then refused by the body limit.
        wallFields.Int("rows", wall.rows, 1, 100);
        wallFields.Int("columns", wall.columns, 1, 100);
        wallFields.Range("zOffset", wall.zOffset);
        wallFields.Color("color", wall.color);
        level.cubeWalls.push_back(std::move(wall));
      }
    }

    if (const json* cameras = fields.Get("cameras")) {
      if (RequireObject(problems, "cameras", *cameras)) {
        Fields cameraFields(problems, *cameras, "cameras");
        // Pairs each key with the place its view goes to, so the four phases share one path. A key
        // that is absent leaves its slot empty, and the builder then makes no camera for that
        // phase.
        const std::pair<const char*, std::optional<CameraViewDescription>*> views[] = {
            {"start", &level.cameras.start},
            {"inGame", &level.cameras.inGame},
            {"won", &level.cameras.won},
            {"failed", &level.cameras.failed}};
        for (const auto& [key, slot] : views) {
          if (const json* view = cameraFields.Get(key)) {
            CameraViewDescription description;
            ReadCamera(problems, std::string("cameras.") + key, *view, description);
            *slot = description;
          }
        }
      }
    }

    if (const json* characters = ArrayField(fields, "characters")) {
      for (size_t i = 0; i < characters->size(); ++i) {
        CharacterDescription character;
        ReadCharacter(problems, "characters[" + std::to_string(i) + "]", (*characters)[i], character);
        // Added even when the entry could not be read, which keeps the list indexes equal to those
        // in the file.
        level.characters.push_back(std::move(character));
      }
    }
    if (const json* collectibles = ArrayField(fields, "collectibles")) {
      for (size_t i = 0; i < collectibles->size(); ++i) {
        CollectibleDescription collectible;
        ReadCollectible(problems, "collectibles[" + std::to_string(i) + "]", (*collectibles)[i], collectible);
        level.collectibles.push_back(collectible);
      }
    }
    if (const json* hints = ArrayField(fields, "hints")) {
      for (size_t i = 0; i < hints->size(); ++i) {
        HintDescription hint;
        ReadHint(problems, ElementName("hints", i, (*hints)[i]), (*hints)[i], hint);
        level.hints.push_back(std::move(hint));
      }
    }
    if (const json* hint = fields.Get("tutorialHint")) {
      HintDescription description;
      ReadHint(problems, "tutorialHint", *hint, description);
      level.tutorialHint = description;
    }

    if (const json* solution = ArrayField(fields, "solution")) {
      for (size_t i = 0; i < solution->size(); ++i) {
        const std::string where = "solution[" + std::to_string(i) + "]";
        if (!RequireObject(problems, where, (*solution)[i])) continue;
        SolutionBomb bomb;
        Fields bombFields(problems, (*solution)[i], where);
        bombFields.String("piece", bomb.piece, true);
        // Negative heights pass, since the height is measured on the piece's own axis.
        bombFields.Float("height", bomb.height, true);
        level.solution.push_back(std::move(bomb));
      }
    }
  }

  // Cross references, once every list is read.
  std::vector<std::string> ids;
  for (const auto& piece : level.pieces) ids.push_back(piece.id);
  CheckUnique(problems, "pieces", ids);
  ids.clear();
  for (const auto& rod : level.rods) ids.push_back(rod.id);
  CheckUnique(problems, "rods", ids);
  ids.clear();
  for (const auto& wall : level.cubeWalls) ids.push_back(wall.id);
  CheckUnique(problems, "cubeWalls", ids);
  ids.clear();
  for (const auto& hint : level.hints) ids.push_back(hint.id);
  CheckUnique(problems, "hints", ids);

  for (size_t i = 0; i < level.rods.size(); ++i) {
    const auto& rod = level.rods[i];
    for (const auto* end : {&rod.from, &rod.to}) {
      // Has to be caught here, because the builder would take an unknown name for a fixed point
      // and the rod would hang in the wrong place without any message. An empty name is a valid
      // fixed point.
      if (!end->piece.empty() && !level.FindPiece(end->piece)) {
        problems.Add("rods[" + std::to_string(i) + "] \"" + rod.id + "\"", end == &rod.from ? "from.piece" : "to.piece",
                     "no piece has the id \"" + end->piece + "\"");
      }
    }
  }
  for (size_t i = 0; i < level.solution.size(); ++i) {
    const auto& bomb = level.solution[i];
    if (bomb.piece.empty()) continue;
    const PieceDescription* piece = level.FindPiece(bomb.piece);
    const std::string where = "solution[" + std::to_string(i) + "]";
    // A bomb cannot be aimed at such a piece, so a solution that uses it could not be played.
    if (!piece) problems.Add(where, "piece", "no piece has the id \"" + bomb.piece + "\"");
    else if (!piece->selectable) problems.Add(where, "piece", "piece \"" + bomb.piece + "\" cannot be selected");
  }
  // Three placements with a stock of 2 are refused. A level without a solution counts as 0 and
  // passes.
  if (static_cast<int>(level.solution.size()) > level.bombStock) {
    problems.Add("solution", "", "places " + std::to_string(level.solution.size()) + " bombs but bombStock is " +
                                     std::to_string(level.bombStock));
  }

  // Runs only on a level without errors, so the sums are made from values that were really read,
  // and since no entry has been dropped the indexes in its messages match the file.
  if (problems.lines.empty()) CheckLimits(problems, level);
  // Logged before the failure return, so a refused file still shows its warnings.
  for (const auto& warning : problems.warnings) engine::log::Warning("{}", warning);
  if (!problems.lines.empty()) {
    std::ostringstream joined;
    // One problem per line, with no line break after the last.
    for (size_t i = 0; i < problems.lines.size(); ++i) joined << (i ? "\n" : "") << problems.lines[i];
    return engine::Result<LevelDescription>::Failure(joined.str());
  }
  return engine::Result<LevelDescription>::Success(std::move(level));
}

// A file that cannot be read passes on the reader's error and code. Only the last part of the path
// is handed over, so neither the messages nor the level name contain a folder.
engine::Result<LevelDescription> LoadLevelFile(const std::filesystem::path& path) {
  auto text = engine::ReadFile(path, engine::FileKind::Content);
  if (!text) return engine::Result<LevelDescription>::Failure(text.Error(), text.Code());
  return ParseLevelFile(text.Value(), path.filename().string());
}

}  // namespace Tolvek
