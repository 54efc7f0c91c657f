// The largest shipped level's collapse, timed step by step, as one plain program for both builds
// (a native binary and the browser's WebAssembly; bench/web/run.sh runs the two and compares):
// level_15 with its stored solution, without its bonus characters and coins (as bench_level
// plays it), seeds 11, 12 and 13; from the first physics step after the building's physics is
// switched on, 600 steps (10 s of game time) per seed, each timed on the wall clock around the
// physics world's stage. Prints one line:
//
//   collapse: level_15, 3 seeds, 1800 steps, mean 0.781 ms, p99 2.012 ms, physics 0123456789abcdef
//
// where the hash is the physics state after the last timed step of the last seed: equal in the
// two builds when they stepped the same collapse. Exits 1 when the level cannot be played.
#include "app/autoplay/level_lab.h"
#include "config/config_loader.h"
#include "gameplay/level/level_file.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "support/step_timer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Tolvek;

constexpr int kStepsPerSeed = 600;
constexpr uint64_t kSeeds[] = {11, 12, 13};

double NowMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  engine::log::ConfigureLogging("", false);
  ConfigLoadOptions loadOptions;
  loadOptions.checkLevelFiles = false;
  auto loaded = LoadConfiguration(loadOptions);
  if (!loaded) {
    std::printf("collapse: error: %s\n", loaded.Error().c_str());
    return 1;
  }
  const std::string name = "level_15";
  auto level = LoadLevelFile(std::filesystem::path(TD_CONTENT_DIR) / "levels" / (name + ".json"));
  if (!level) {
    std::printf("collapse: error: %s\n", level.Error().c_str());
    return 1;
  }
  level.Value().characters.clear();
  level.Value().collectibles.clear();
  LevelLab lab(loaded.Value().config, loaded.Value().assets);
  std::vector<double> steps;
  uint64_t hash = 0;
  for (uint64_t seed : kSeeds) {
    benchsupport::StepTimer timer(NowMilliseconds);
    uint64_t stepsHash = 0;
    timer.afterStep = [&timer, &stepsHash] {
      if (timer.steps.size() < static_cast<size_t>(kStepsPerSeed)) return;
      timer.recording = false;
      if (const auto* world = engine::PhysicsWorld::Current()) stepsHash = world->StateHash();
    };
    LabOptions options;
    options.seed = seed;
    engine::PhysicsSettings settings;
    settings.workerThreads = 1;
    options.physics = settings;
    options.beforePhysicsStep = &timer.before;
    options.afterPhysicsStep = &timer.after;
    options.onPhysicsOn = [&timer](Level&) { timer.recording = true; };
    options.minSecondsAfterPhysics = kStepsPerSeed / 60.0f + 0.1f;
    options.maxSeconds = 60.0f;
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, options);
    if (outcome.result == LabOutcome::Result::Error || timer.steps.size() < static_cast<size_t>(kStepsPerSeed)) {
      std::printf("collapse: error: %s seed %llu: %s\n", name.c_str(), static_cast<unsigned long long>(seed),
                  outcome.error.empty() ? "fewer steps than timed" : outcome.error.c_str());
      return 1;
    }
    steps.insert(steps.end(), timer.steps.begin(), timer.steps.end());
    hash = stepsHash;
  }
  double total = 0.0;
  for (double ms : steps) total += ms;
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  std::printf("collapse: %s, %zu seeds, %zu steps, mean %.3f ms, p99 %.3f ms, physics %016llx\n", name.c_str(),
              std::size(kSeeds), steps.size(), total / static_cast<double>(steps.size()), p99,
              static_cast<unsigned long long>(hash));
  std::fflush(stdout);
  return 0;
}
