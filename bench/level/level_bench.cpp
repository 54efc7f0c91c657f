// The collapse of shipped levels, headless through the game at full speed, against the same
// bodies in a bare Bullet world with the same settings, stepped as often in the same run.
//
//   BM_LevelCollapse/<scene>/<settings>: the level is played with its stored solution (LevelLab:
//     the main scene's gameplay, the game manager, the bombs, the height goal); from the moment
//     the building's physics is switched on, 10 s of game time (600 steps at 60 Hz) are timed.
//     Then the bodies as they were at that moment (pieces, cut pieces as their convex hulls,
//     loose cubes, the ground) are stepped 600 times in engine::BareWorld. Each of the six
//     iterations plays another gameplay seed; the counters cover them all.
//     scene: 0 = level_15 (the largest), 1 = level_12, 2 = level_05.
//     settings: 0 = the tuned settings the game ships, 1 = Bullet's defaults.
//   Counters (ms of this thread's CPU time): step_mean_ms / step_p99_ms, the engine's physics
//   step (the world's stage); frame_mean_ms / frame_p99_ms, whole frames after the blast;
//   bare_mean_ms / bare_p99_ms; rate_vs_bare = bare mean / engine step mean (1 = as fast as bare
//   Bullet); bodies, asleep (engine) and bare_asleep at the end.
#include "app/autoplay/level_lab.h"
#include "config/config_loader.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_file.h"
#include "platform/log/log.h"
#include "platform/mesh/mesh.h"
#include "platform/physics/bare_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

using namespace Tolvek;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 600;
const char* const kScenes[] = {"level_15", "level_12", "level_05"};

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Stats {
  double mean = 0.0, p99 = 0.0;
};

Stats Summarise(std::vector<double> ms) {
  Stats stats;
  if (ms.empty()) return stats;
  std::sort(ms.begin(), ms.end());
  double total = 0.0;
  for (double value : ms) total += value;
  stats.mean = total / static_cast<double>(ms.size());
  stats.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return stats;
}

// Times the engine's physics step: one stage just before the world's, one just after.
struct StepTimer {
  struct Mark final : engine::FrameStage {
    Mark(StepTimer* owner, bool isStart) : timer(owner), start(isStart) {}
    StepTimer* timer;
    bool start;
    void RunStage(engine::FramePhase, engine::Runtime&, float) override {
      if (start) timer->began = ThreadMilliseconds();
      else if (timer->recording) timer->steps.push_back(ThreadMilliseconds() - timer->began);
    }
  };
  Mark before{this, true};
  Mark after{this, false};
  double began = 0.0;
  bool recording = false;
  std::vector<double> steps;
};

// The body of a node as the bare world knows it: boxes, spheres, convex hulls (cut pieces); mass
// 0 for static colliders.
bool ToBareBody(const engine::Collider& collider, engine::BareBody& body) {
  const engine::Node& node = collider.node();
  const glm::vec3 scale = node.lossyScale();
  glm::vec3 centre{0.0f};
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    body.shape = engine::BareBody::Shape::Box;
    body.halfExtents = box->size() * scale * 0.5f;
    centre = box->center();
  } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider)) {
    const std::vector<glm::vec3>& corners = mesh->hullVertices();
    if (corners.size() < 4) return false;
    // The same hull around the same centre of mass (corners are in the node's frame, scaled).
    glm::vec3 mass{0.0f};
    if (const engine::Rigidbody* rb = collider.attachedRigidbody()) {
      mass = glm::inverse(node.rotation()) * (rb->worldCenterOfMass() - node.position());
    } else {
      for (const auto& corner : corners) mass += corner / static_cast<float>(corners.size());
    }
    body.shape = engine::BareBody::Shape::Hull;
    for (const auto& corner : corners) body.hullPoints.push_back(corner - mass);
    body.position = node.position() + node.rotation() * mass;
  } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    body.shape = engine::BareBody::Shape::Sphere;
    body.radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    centre = sphere->center();
  } else {
    return false;
  }
  if (body.shape != engine::BareBody::Shape::Hull) body.position = node.TransformPoint(centre);
  body.rotation = node.rotation();
  body.friction = collider.material().friction;
  body.name = node.name();
  if (const engine::Rigidbody* rb = collider.attachedRigidbody()) {
    body.mass = rb->mass();
    body.kinematic = rb->isKinematic();
    body.velocity = rb->velocity();
  } else {
    body.mass = 0.0f;
  }
  return true;
}

std::vector<engine::BareBody> Snapshot(const Level& level) {
  std::vector<engine::BareBody> bodies;
  for (engine::Collider* collider : level.node().scene()->FindComponents<engine::Collider>()) {
    if (collider->isTrigger()) continue;
    engine::BareBody body;
    if (ToBareBody(*collider, body)) bodies.push_back(body);
  }
  return bodies;
}

const LoadedConfiguration& Configuration() {
  static const LoadedConfiguration loaded = [] {
    engine::log::ConfigureLogging("", false);
    ConfigLoadOptions options;
    options.checkLevelFiles = false;
    auto result = LoadConfiguration(options);
    return result ? result.Value() : LoadedConfiguration{};
  }();
  return loaded;
}

void BM_LevelCollapse(benchmark::State& state) {
  const char* name = kScenes[state.range(0)];
  const engine::PhysicsSettings settings =
      state.range(1) == 0 ? engine::PhysicsSettings{} : engine::PhysicsSettings::BulletDefaults();
  auto level = LoadLevelFile(std::filesystem::path(TD_CONTENT_DIR) / "levels" / (std::string(name) + ".json"));
  if (!level) {
    state.SkipWithError(level.Error().c_str());
    return;
  }
  LevelLab lab(Configuration().config, Configuration().assets);
  std::vector<double> steps, frames, bare;
  size_t bodies = 0, asleep = 0, bareAsleep = 0;
  // Each iteration plays another seed: a collapse is chaotic, and the two worlds part ways after a
  // few steps, so one seed compares two different collapses; over several the costs even out.
  uint64_t seed = 11;
  for (auto _ : state) {
    StepTimer timer;
    std::vector<engine::BareBody> snapshot;
    double frameStart = 0.0;
    LabOptions options;
    options.seed = seed++;
    options.physics = settings;
    options.beforePhysicsStep = &timer.before;
    options.afterPhysicsStep = &timer.after;
    options.minSecondsAfterPhysics = kSteps * kStep;
    options.maxSeconds = 60.0f;
    options.onPhysicsOn = [&](Level& played) {
      snapshot = Snapshot(played);
      timer.recording = true;
      frameStart = ThreadMilliseconds();
    };
    // Whole frames after the blast, from the heights reported every frame.
    options.onHeight = [&](float, float) {
      if (!timer.recording || timer.steps.size() > static_cast<size_t>(kSteps)) return;
      const double now = ThreadMilliseconds();
      frames.push_back(now - frameStart);
      frameStart = now;
      if (timer.steps.size() == static_cast<size_t>(kSteps)) {
        timer.recording = false;
        if (auto* world = engine::PhysicsWorld::Current()) {
          asleep = world->sleepingBodyCount();
          bodies = world->dynamicBodyCount();
        }
      }
    };
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, options);
    if (outcome.result == LabOutcome::Result::Error) {
      state.SkipWithError(outcome.error.c_str());
      return;
    }
    steps.insert(steps.end(), timer.steps.begin(), timer.steps.begin() + std::min<size_t>(timer.steps.size(), kSteps));

    engine::BareWorld world(settings, snapshot);
    for (int i = 0; i < kSteps; ++i) {
      const double start = ThreadMilliseconds();
      world.Step(kStep);
      bare.push_back(ThreadMilliseconds() - start);
    }
    bareAsleep = world.sleepingBodyCount();
  }
  const Stats step = Summarise(steps), frame = Summarise(frames), plain = Summarise(bare);
  state.counters["step_mean_ms"] = step.mean;
  state.counters["step_p99_ms"] = step.p99;
  state.counters["frame_mean_ms"] = frame.mean;
  state.counters["frame_p99_ms"] = frame.p99;
  state.counters["bare_mean_ms"] = plain.mean;
  state.counters["bare_p99_ms"] = plain.p99;
  state.counters["rate_vs_bare"] = step.mean > 0.0 ? plain.mean / step.mean : 0.0;
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["asleep"] = static_cast<double>(asleep);
  state.counters["bare_asleep"] = static_cast<double>(bareAsleep);
  state.SetLabel(std::string(name) + (state.range(1) == 0 ? " tuned" : " bullet-defaults"));
}

BENCHMARK(BM_LevelCollapse)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"scene", "settings"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace
