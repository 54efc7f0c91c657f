/*
 * Fills a node with a grid of cubes instantiated from a template, replacing whatever children it
 * had. GenerateCubes flushes first, then creates, adopts, scales, shifts and turns the cubes one
 * at a time, so a failure midway leaves a partial wall whose size is the returned count.
 */
#include "gameplay/building/physics_cube_generator.h"

#include "config/game_assets.h"
#include "config/template_registry.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/flow/gameplay_services.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

void PhysicsCubeGenerator::Flush() {
  // Destruction is deferred but reads as done at once; a child that is already destroyed is
  // skipped, so the walk ends.
  for (size_t i = 0; i < node().childCount(); ++i) {
    engine::Node* child = node().child(i);
    if (!child->IsDestroyed()) engine::Destroy(child);
  }
}

int PhysicsCubeGenerator::GenerateCubes() {
  // Old cubes go before any check, so a call that fails, or one with a zero row or column count,
  // still empties the wall.
  Flush();
  node().SetName(fmt::format("CubeContainer_{}x{}x{}", cubeSize, row, column));
  const GameAssets& assets = gameAssets ? *gameAssets : GameplayServices::Assets();
  const TemplateRegistry& registry = templates ? *templates : GameplayServices::Templates();
  engine::Scene* scene = node().scene();
  if (!scene) {
    engine::log::Error("PhysicsCubeGenerator '{}': the generator is in no scene; no cubes", node().name());
    return 0;
  }
  // Distance between neighbouring origins, not the gap: a cube size of 0.5 with a multiplier of
  // 1.1 gives 0.55, so column index 2 sits at x = 1.1. A multiplier of 1 spaces the origins by
  // exactly one cube size.
  const float a = cubeSize * offsetMultiplier;
  int created = 0;
  for (int i = 0; i < column; ++i) {
    for (int j = 0; j < row; ++j) {
      auto cube = registry.Instantiate(assets.physicCubePrefab);
      if (!cube) {
        engine::log::Error("PhysicsCubeGenerator '{}': {}", node().name(), cube.Error());
        return created;
      }
      // The cube is adopted before it is placed because the position below is local to the
      // generator, with the first cube at its origin.
      engine::Node* placed = scene->Adopt(std::move(cube).Value(), &node());
      placed->SetLocalScale(glm::vec3(cubeSize));
      const float z = GameplayRandom::Range(minMaxZOffset.x, minMaxZOffset.y);
      placed->SetLocalPosition({a * static_cast<float>(i), a * static_cast<float>(j), z});
      const int quarter = GameplayRandom::Range(0, 4);
      placed->SetRotation(glm::angleAxis(glm::radians(90.0f * static_cast<float>(quarter)), glm::vec3(0, 0, 1)));
      ++created;
    }
  }
  return created;
}

}  // namespace Tolvek
