// A level as its file describes it (content/levels/<name>.json), before any scene object exists:
// the building pieces, the rods and cube walls, the ground, the bomb stock, the target line, the
// camera views of each phase, the tutorial hints and a list of bomb placements that wins it.
// Read by level_file.h, turned into a node template by level_builder.h.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

enum class PieceShape { Box, Cylinder, Convex };

struct PieceDescription {
  std::string id;  // unique in the level; the piece's node name
  PieceShape shape = PieceShape::Box;
  glm::vec3 size{1.0f};                  // box: full size
  float radius = 0.5f;                   // cylinder
  float height = 1.0f;                   // cylinder
  int segments = 24;                     // cylinder
  std::vector<glm::vec3> points{};       // convex: hull points in the piece's own frame
  glm::vec3 position{0.0f};              // centre, world
  glm::vec3 rotation{0.0f};              // Euler angles, degrees
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec4 cutColor{0.95f, 0.55f, 0.35f, 1.0f};  // faces created by a cut
  glm::vec2 bombBand{0.0f, 0.0f};        // allowed bomb heights in the piece's own frame
  bool selectable = true;                // bombs may be aimed at it
  bool highlight = true;                 // lights up while aimed at
  float mass = 1.0f;
  std::string tag{};                     // the node's tag ("Player": it picks up collectibles)
};

// A bonus character standing at `position` (its feet), turned by `facing` degrees about the up
// axis from facing the camera (-Z). An empty look part takes the worker look of its index.
struct CharacterDescription {
  glm::vec3 position{0.0f};
  float facing = 0.0f;
  std::string skin{};
  std::string haircut{};
  std::string accessory{};
};

enum class CollectibleKind { Coin };

struct CollectibleDescription {
  glm::vec3 position{0.0f};
  CollectibleKind kind = CollectibleKind::Coin;
};

// One end of a rod: a point in a piece's own frame, or a fixed world point when `piece` is empty.
struct RodEndDescription {
  std::string piece{};
  glm::vec3 offset{0.0f};
};

struct RodDescription {
  std::string id;
  RodEndDescription from{};
  RodEndDescription to{};
  float radius = 0.08f;
  glm::vec4 color{0.3f, 0.3f, 0.32f, 1.0f};
};

struct CubeWallDescription {
  std::string id;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  float cubeSize = 1.0f;
  float offsetMultiplier = 1.0f;
  int rows = 1;
  int columns = 1;
  glm::vec2 zOffset{0.0f, 0.0f};  // random depth offset range of each cube
  glm::vec4 color{0.85f, 0.7f, 0.45f, 1.0f};
};

struct GroundDescription {
  int size = 10;
  int subdivisions = 2;
  float height = 0.0f;  // world height of the walkable surface
  glm::vec4 color{0.45f, 0.62f, 0.4f, 1.0f};
};

struct CameraViewDescription {
  glm::vec3 position{0.0f, 8.0f, -14.0f};
  glm::vec3 lookAt{0.0f, 3.0f, 0.0f};
  float fov = 50.0f;
};

struct LevelCamerasDescription {
  std::optional<CameraViewDescription> start{};
  std::optional<CameraViewDescription> inGame{};
  std::optional<CameraViewDescription> won{};
  std::optional<CameraViewDescription> failed{};
};

struct HintDescription {
  std::string id;
  glm::vec3 position{0.0f};
  std::string text{};
  float size = 0.5f;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

// A bomb placement of the winning solution: the piece and the height on its own vertical axis.
struct SolutionBomb {
  std::string piece;
  float height = 0.0f;
};

struct LevelDescription {
  std::string name;  // the file's stem; the level object's name
  int bombStock = 0;
  float targetHeight = 0.0f;
  std::vector<std::string> currencyKeys{};
  std::vector<PieceDescription> pieces{};
  std::vector<RodDescription> rods{};
  std::vector<CubeWallDescription> cubeWalls{};
  std::optional<GroundDescription> ground{};
  LevelCamerasDescription cameras{};
  std::vector<CharacterDescription> characters{};
  std::vector<CollectibleDescription> collectibles{};
  std::vector<HintDescription> hints{};          // shown in game until the first bomb is placed
  std::optional<HintDescription> tutorialHint{};  // shown until the tutorial is completed
  std::vector<SolutionBomb> solution{};

  const PieceDescription* FindPiece(const std::string& id) const {
    for (const auto& piece : pieces) {
      if (piece.id == id) return &piece;
    }
    return nullptr;
  }
};

}  // namespace Tolvek
