// The collapse of shipped levels, headless through the game at full speed, against a bare Bullet
// copy of the same world stepped as often in the same run.
//
//   BM_LevelCollapse/<level>/<settings>: the level is played with its stored solution, without its
//     bonus characters and coins (LevelLab:
//     the main scene's gameplay, the game manager, the bombs, the height goal); from the first
//     physics step after the building's physics is switched on, 10 s of game time (600 steps at
//     60 Hz) are timed. Just before that first step the physics world is copied whole into an
//     engine::BareWorld (every object in the world's order with its shape, place, linear and
//     angular velocities, sleep and frozen state, filters, triggers and rest record), which is
//     then stepped 600 times: both start the same collapse. Each of the six iterations plays
//     another gameplay seed; the counters cover them all.
//     level: 1..15 (level_01 .. level_15). settings: 0 = the tuned settings the game ships,
//     1 = Bullet's defaults.
//   Counters (ms of this thread's CPU time): step_mean_ms / step_p99_ms, the engine's physics
//   step (the world's stage); frame_mean_ms / frame_p99_ms, whole frames after the blast;
//   bare_mean_ms / bare_p99_ms; rate_vs_bare = bare mean / engine step mean (1 = as fast as bare
//   Bullet); bodies, asleep (engine) and bare_asleep at the end of the last seed; asleep_differ,
//   over all seeds, the bodies asleep at the end in one world and awake in the other (the
//   engine's bodies gone meanwhile count as differing): any makes the row an error, since the
//   two worlds then played different collapses. One physics thread (the times are the stepping
//   thread's CPU time).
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
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "support/step_timer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tolvek;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 600;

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
  char name[16];
  std::snprintf(name, sizeof name, "level_%02d", static_cast<int>(state.range(0)));
  engine::PhysicsSettings settings = state.range(1) == 0 ? engine::PhysicsSettings{} : engine::PhysicsSettings::BulletDefaults();
  settings.workerThreads = 1;  // the times are this thread's
  auto level = LoadLevelFile(std::filesystem::path(TD_CONTENT_DIR) / "levels" / (std::string(name) + ".json"));
  if (!level) {
    state.SkipWithError(level.Error().c_str());
    return;
  }
  // The building's collapse against bare Bullet: without the bonus characters and coins, whose
  // ragdolls join the world after the copy is taken (bench_characters measures what they cost).
  level.Value().characters.clear();
  level.Value().collectibles.clear();
  LevelLab lab(Configuration().config, Configuration().assets);
  std::vector<double> steps, frames, bare;
  size_t bodies = 0, asleep = 0, bareAsleep = 0, differ = 0;
  // Each iteration plays another seed: over several the costs of different collapses even out.
  uint64_t seed = 11;
  for (auto _ : state) {
    benchsupport::StepTimer timer(ThreadMilliseconds);
    std::unique_ptr<engine::BareWorld> copy;
    std::vector<engine::Ref<engine::Rigidbody>> sources;
    std::vector<bool> engineAsleep;
    double frameStart = 0.0;
    LabOptions options;
    options.seed = seed++;
    options.physics = settings;
    options.beforePhysicsStep = &timer.before;
    options.afterPhysicsStep = &timer.after;
    options.minSecondsAfterPhysics = kSteps * kStep + 0.1f;
    options.maxSeconds = 60.0f;
    timer.onFirstStep = [&] {
      copy = std::make_unique<engine::BareWorld>(engine::PhysicsWorld::Get());
      for (engine::Rigidbody* body : copy->sourceBodies()) sources.emplace_back(body);
    };
    options.onPhysicsOn = [&](Level&) {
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
        for (const auto& body : sources) engineAsleep.push_back(body && body->IsSleeping());
      }
    };
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, options);
    if (outcome.result == LabOutcome::Result::Error) {
      state.SkipWithError(outcome.error.c_str());
      return;
    }
    if (!copy || engineAsleep.empty()) {
      state.SkipWithError("the building's physics never stepped for 10 s");
      return;
    }
    steps.insert(steps.end(), timer.steps.begin(), timer.steps.begin() + std::min<size_t>(timer.steps.size(), kSteps));
    for (int i = 0; i < kSteps; ++i) {
      const double start = ThreadMilliseconds();
      copy->Step(kStep);
      bare.push_back(ThreadMilliseconds() - start);
    }
    bareAsleep = copy->sleepingBodyCount();
    const std::vector<bool> plain = copy->DynamicAsleep();
    for (size_t i = 0; i < plain.size() && i < engineAsleep.size(); ++i) differ += plain[i] != engineAsleep[i] ? 1 : 0;
  }
  // Both worlds play one collapse: a body asleep in one and awake in the other means they parted.
  if (differ > 0) {
    state.SkipWithError(("the bare copy played another collapse: " + std::to_string(differ) +
                         " bodies end asleep in one world and awake in the other").c_str());
    return;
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
  state.counters["asleep_differ"] = static_cast<double>(differ);
  state.SetLabel(std::string(name) + (state.range(1) == 0 ? " tuned" : " bullet-defaults"));
}

BENCHMARK(BM_LevelCollapse)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 15, 1), {0, 1}})
    ->ArgNames({"level", "settings"})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace
