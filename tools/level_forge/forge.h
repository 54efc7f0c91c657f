// The level forge: a small vocabulary for authoring level files in code (pieces, towers, stacks,
// floors, gates, rods, cube walls, palettes, hints, camera views fitted to the building) and the
// writer of the finished file. levels.cpp uses it to describe the shipped levels.
#pragma once

#include "level_json_format.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forge {

using levelfile::Json;

// Colours as "#RRGGBB".
struct Palette {
  std::string ground;
  std::vector<std::string> pieces;  // cycled through by the helpers
  std::string accent;               // caps, beams and the like
  std::string cut;                  // faces a cut creates
  std::string rod;
  std::string cube;
  std::string hint;
};

struct PieceOptions {
  std::string color{};                  // empty: the next palette colour
  glm::vec3 rotation{0.0f};
  std::optional<glm::vec2> band{};      // empty: the piece's height less a bomb's margin
  bool selectable = true;
  float mass = 1.0f;
  std::string tag{};  // "Player": the piece picks up the coins it falls on
};

class Level {
 public:
  Level(std::string name, Palette palette);

  const std::string& name() const { return m_name; }
  const Palette& palette() const { return m_palette; }

  void SetStock(int bombs) { m_stock = bombs; }
  void SetTarget(float height) { m_target = height; }
  void SetGround(int size, int subdivisions = 8) {
    m_groundSize = size;
    m_groundSubdivisions = subdivisions;
  }

  // The next colour of the palette (cycling).
  std::string NextColor();

  // --- pieces (positions are centres, in metres)
  std::string Box(const std::string& id, glm::vec3 size, glm::vec3 center, const PieceOptions& options = {});
  std::string Cylinder(const std::string& id, float radius, float height, glm::vec3 center,
                       const PieceOptions& options = {}, int segments = 20);
  // A prism with a regular polygon base (convex piece), standing on its base.
  std::string Prism(const std::string& id, float radius, float height, int sides, glm::vec3 center,
                    const PieceOptions& options = {});
  // A square pyramid (convex piece) standing on its base; `center` is the base centre.
  std::string Pyramid(const std::string& id, float base, float height, glm::vec3 baseCenter,
                      const PieceOptions& options = {});

  // --- structures; `base` is the point on the ground under the structure's centre
  // Blocks of `size` stacked `count` high; returns their ids from the bottom.
  std::vector<std::string> Stack(const std::string& prefix, glm::vec3 size, int count, glm::vec3 base,
                                 const PieceOptions& options = {});
  // A multi-storey frame: per floor four corner columns and a slab; returns the ids per floor
  // (columns first, slab last).
  std::vector<std::vector<std::string>> Frame(const std::string& prefix, glm::vec2 footprint, int floors,
                                              float storey, float column, float slab, glm::vec3 base);
  // Two columns and a lintel across them.
  std::vector<std::string> Gate(const std::string& prefix, float span, float height, float column, float lintel,
                                glm::vec3 base, float depth = 1.0f, float yaw = 0.0f, float lintelMass = 1.0f,
                                bool lintelSelectable = true);

  // --- decoration and loose parts
  void Rod(const std::string& id, const std::string& fromPiece, glm::vec3 fromOffset, const std::string& toPiece,
           glm::vec3 toOffset, float radius = 0.07f);
  void CubeWall(const std::string& id, glm::vec3 firstCube, float cubeSize, int rows, int columns,
                float yaw = 0.0f, glm::vec2 zOffset = {0.0f, 0.0f}, std::string color = {});
  void Hint(const std::string& id, glm::vec3 tip, const std::string& text, float size = 0.45f);
  // A bonus character standing at `feet`, turned by `facing` degrees from the camera; empty look
  // ids take the worker look of its place in the list.
  void Character(glm::vec3 feet, float facing = 0.0f, const std::string& skin = {}, const std::string& haircut = {},
                 const std::string& accessory = {});
  // Sets a piece's tag ("Player": it picks up the coins it falls on).
  void Tag(const std::string& id, const std::string& tag);
  // A coin collectible at `center`.
  void Coin(glm::vec3 center);
  size_t characterCount() const { return m_characters.size(); }
  void TutorialHint(glm::vec3 tip, const std::string& text, float size = 0.5f);

  // --- cameras: fitted to the building's bounds unless set
  struct View {
    glm::vec3 position;
    glm::vec3 lookAt;
    float fov = 50.0f;
  };
  void SetViews(std::optional<View> start, std::optional<View> inGame, std::optional<View> won,
                std::optional<View> failed);

  const Json* FindPiece(const std::string& id) const;
  // World bounds of all pieces (and cube walls).
  void Bounds(glm::vec3& min, glm::vec3& max) const;
  size_t pieceCount() const { return m_pieces.size(); }

  // The level file's JSON; `solution` is kept when given.
  Json ToJson(const Json* solution) const;

 private:
  std::string AddPiece(Json piece, const PieceOptions& options, float height);
  void Extend(glm::vec3 min, glm::vec3 max);
  std::vector<View> FittedViews() const;

  std::string m_name;
  Palette m_palette;
  int m_stock = 1;
  float m_target = 1.0f;
  int m_groundSize = 100;
  int m_groundSubdivisions = 10;
  size_t m_nextColor = 0;
  std::vector<Json> m_pieces;
  std::vector<Json> m_rods;
  std::vector<Json> m_walls;
  std::vector<Json> m_hints;
  std::vector<Json> m_characters;
  std::vector<Json> m_collectibles;
  std::optional<Json> m_tutorialHint;
  std::optional<std::vector<std::optional<View>>> m_views;
  glm::vec3 m_min{1e9f};
  glm::vec3 m_max{-1e9f};
};

// Every shipped level, in catalogue order.
std::vector<Level> ShippedLevels();

}  // namespace forge
