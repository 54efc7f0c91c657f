/*
 * Finds out which bombs a touch can place by asking the aiming code from inside a lab play. Both
 * public functions hand a callback to one helper, which starts a play of the level, moves the main
 * camera to the in-game view and runs the callback while the level's nodes exist. One callback
 * samples heights over the bands of the selectable pieces and gathers those the aim lands on; the
 * other tests given bombs one by one.
 */
#include "level_solver/touch_reach.h"

#include "app/autoplay/solution_player.h"
#include "app/script/bomb_aim.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/level/level.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Tolvek {
namespace {

// Looks at the level as built and started, with the main camera at rest in the level's in-game
// view (where the camera director brings it once its blend ends); places no bomb.
std::string LookAtLevel(LevelLab& lab, const LevelDescription& level,
                        const std::function<void(Level&, const PlayerController&, const engine::Camera&,
                                                 engine::PhysicsWorld&)>& look) {
  // The callback below dereferences the view, so a level without one is turned away before a play
  // starts.
  if (!level.cameras.inGame) return level.name + ": the level has no in-game view";
  std::string error;
  bool looked = false;
  LabOptions options;
  options.maxSeconds = 0.1f;
  // The look happens inside the bomb choice because the built level can be reached there. Each
  // path returns an empty list, so the play goes on without a bomb.
  options.chooseBombs = [&](Level& played) {
    const auto* controller = engine::Runtime::Get().FindObjectOfType<PlayerController>();
    engine::Camera* camera = engine::Camera::main();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!controller || !camera || !world) {
      error = level.name + ": the lab has no player controller, camera or physics world";
      return std::vector<SolutionBomb>{};
    }
    const CameraViewDescription& view = *level.cameras.inGame;
    const float fov = camera->fieldOfView;
    camera->node().SetPosition(view.position);
    camera->node().LookAt(view.lookAt);
    camera->fieldOfView = view.fov;
    look(played, *controller, *camera, *world);
    camera->fieldOfView = fov;
    looked = true;
    return std::vector<SolutionBomb>{};
  };
  lab.Play(level, {}, options);
  // A message set in the callback is kept; this one is for a callback that never ran.
  if (error.empty() && !looked) error = level.name + ": the level was not built";
  return error;
}

}  // namespace

TouchReach FindTouchReach(LevelLab& lab, const LevelDescription& level, int samples) {
  TouchReach reach;
  samples = std::max(samples, 1);
  reach.error = LookAtLevel(lab, level, [&](Level& played, const PlayerController& controller,
                                           const engine::Camera& camera, engine::PhysicsWorld& world) {
    for (const PieceDescription& piece : level.pieces) {
      if (!piece.selectable) continue;
      engine::Node* node = FindPieceNode(played, piece.id);
      if (!node) continue;
      std::vector<float> heights;
      for (int i = 0; i < samples; ++i) {
        // t runs from 0 to 1 over the band: 4 samples of a band from 1.0 to 2.5 want 1.0, 1.5, 2.0
        // and 2.5. A single sample takes the lowest point, which also avoids dividing 0 by 0.
        const float t = samples == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(samples - 1);
        const float wanted = piece.bombBand.x + (piece.bombBand.y - piece.bombBand.x) * t;
        const AimResult aim = AimAtPiece(*node, wanted, controller, camera, world);
        if (!aim.found) continue;
        const float height = std::round(aim.height * 1000.0f) / 1000.0f;
        // Different wanted heights may end at the same one, which is kept once: 1.2004 and 1.1996
        // both round to 1.2.
        if (std::none_of(heights.begin(), heights.end(), [&](float h) { return std::abs(h - height) < 1e-3f; })) {
          heights.push_back(height);
        }
      }
      // A piece no touch reaches gets no entry in the map, rather than an empty list.
      if (heights.empty()) continue;
      std::sort(heights.begin(), heights.end());
      reach.heights[piece.id] = heights;
    }
  });
  return reach;
}

std::vector<std::string> UntouchableBombs(LevelLab& lab, const LevelDescription& level,
                                          const std::vector<SolutionBomb>& bombs) {
  std::vector<std::string> problems;
  const std::string error = LookAtLevel(lab, level, [&](Level& played, const PlayerController& controller,
                                                        const engine::Camera& camera, engine::PhysicsWorld& world) {
    for (const SolutionBomb& bomb : bombs) {
      engine::Node* node = FindPieceNode(played, bomb.piece);
      if (!node) {
        problems.push_back(fmt::format("{}@{}: the level has no such piece", bomb.piece, bomb.height));
        continue;
      }
      const AimResult aim = AimAtPiece(*node, bomb.height, controller, camera, world);
      if (!aim.found) problems.push_back(fmt::format("{}@{}: {}", bomb.piece, bomb.height, aim.error));
    }
  });
  // No bomb is tested when the look fails, so the error goes into the list; an empty result would
  // read as every bomb being touchable.
  if (!error.empty()) problems.insert(problems.begin(), error);
  return problems;
}

}  // namespace Tolvek
