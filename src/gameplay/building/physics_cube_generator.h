// Builds a wall of loose physics cubes from the catalogue's cube template: `column` × `row`
// cubes of `cubeSize`, spaced by cubeSize × offsetMultiplier, each pushed a random depth within
// `minMaxZOffset` and turned a random quarter turn about the forward axis (world rotation, so
// keep the wall's own yaw a multiple of 90 degrees). An authoring tool: the level builder runs it
// on the level template. Needs the generator's node to be in a scene (live or the template
// shelf) so that cubes can be adopted under it.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace Tolvek {

struct GameAssets;
class TemplateRegistry;

class PhysicsCubeGenerator : public engine::ComponentBase<PhysicsCubeGenerator> {
 public:
  const GameAssets* gameAssets = nullptr;          // none: GameplayServices' catalogue
  const TemplateRegistry* templates = nullptr;     // none: GameplayServices' registry
  float cubeSize = 1.0f;
  float offsetMultiplier = 1.0f;
  int row = 1;
  int column = 1;
  glm::vec2 minMaxZOffset{0.0f, 0.0f};

  // Returns the number of cubes created.
  int GenerateCubes();
  // Destroys every child of the generator.
  void Flush();
};

}  // namespace Tolvek
