// What bonus characters cost in a collapse: the largest shipped level (level_15) played with its
// stored solution, once as shipped and once with ten bonus characters added, the same gameplay
// seed, one after the other in every iteration (six iterations, six seeds). Of the ten, six stand
// where the collapse reaches them (on the three towers' roofs, at the foot of the towers and by
// the west chimney) and are crushed in play, as a player sees them: ragdoll, burst, coins; four
// stand where it does not (on the middle block's roof and in front of the shops) and idle on.
//
//   BM_CharactersInLargestCollapse: from the first physics step after the blast, 10 s of game time
//   (600 steps at 60 Hz) are timed, on this thread's CPU clock, in both plays.
//   The physics step (the world's step alone; targets):
//     step_mean_ms / step_max_ms with the characters, bare_step_mean_ms / bare_step_max_ms without;
//     step_share = (step mean with - without) / step mean with (target < 0.15);
//     step_max_over_same = the largest ratio of a step with characters to the same step (same
//     index, same seed) of the plain collapse (target <= 2), step_max_over_same_at its step;
//     step_max_over_bare_mean = the longest step with characters over the plain collapse's mean
//     step (the literal reading of "no step over twice the collapse's mean"), and
//     bare_step_max_over_mean the plain collapse's own longest over its mean (its towers' impacts);
//     awake_mean / bare_awake_mean, the dynamic bodies awake after a step (frozen and sleeping
//     ones not counted), awake_parts_mean the ragdoll parts among them (counted outside the times).
//   Whole frames (animation, the characters' footing rays and ragdolls, physics, everything):
//     frame_mean_ms / frame_max_ms with the characters, bare_frame_mean_ms / bare_frame_max_ms
//     without; character_share = (frame mean with - without) / frame mean with; max_over_mean =
//     the longest frame with characters over the mean frame without them, max_over_own_mean the
//     same over the mean frame with them, bare_max_over_mean the plain collapse's own; frame_max_at,
//     the step of its play the longest frame was; extra_p99_ms, the 99th percentile of what the
//     characters added to a frame (frame i of one play against frame i of the other: the same seed
//     plays the same collapse until the first crush); crushed = characters crushed, fewest over the
//     plays.
#include "app/autoplay/level_lab.h"
#include "config/config_loader.h"
#include "gameplay/characters/bonus_character.h"
#include "gameplay/characters/ragdoll.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_file.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/node.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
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

struct Timings {
  std::vector<double> frames, steps;
  std::vector<double> awake, awakeParts;  // per step
  int crushed = 0;
};

// Marks the physics step: `before` notes its start; `after` records its length and then counts
// the bodies awake (the time the count takes is noted in `excluded`, so frames leave it out).
struct Mark final : engine::FrameStage {
  Mark(double* at, Timings* timings = nullptr, const bool* recording = nullptr, double* excluded = nullptr,
       const std::vector<engine::Ref<BonusCharacter>>* characters = nullptr)
      : time(at), out(timings), on(recording), skipped(excluded), people(characters) {}
  double* time;
  Timings* out;
  const bool* on;
  double* skipped;
  const std::vector<engine::Ref<BonusCharacter>>* people;
  void RunStage(engine::FramePhase, engine::Runtime&, float) override {
    const double now = ThreadMilliseconds();
    if (!out) {
      *time = now;
      return;
    }
    if (!*on) return;
    out->steps.push_back(now - *time);
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    out->awake.push_back(world ? static_cast<double>(world->dynamicBodyCount() - world->sleepingBodyCount()) : 0.0);
    double parts = 0.0;
    for (const auto& person : *people) {
      const BonusCharacter* character = person.get();
      const Ragdoll* ragdoll = character ? character->m_ragdoll.get() : nullptr;
      if (!ragdoll || !ragdoll->enabled()) continue;
      for (const auto& body : ragdoll->m_ragdollRbs) parts += body.get() && body->isActiveAndEnabled() && !body->IsSleeping() ? 1.0 : 0.0;
    }
    out->awakeParts.push_back(parts);
    *skipped += ThreadMilliseconds() - now;
  }
};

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

float TopOf(const LevelDescription& level, const std::string& id) {
  const PieceDescription* piece = level.FindPiece(id);
  return piece ? piece->position.y + piece->size.y * 0.5f : 0.0f;
}

LevelDescription WithTenCharacters(LevelDescription level) {
  level.characters.clear();
  auto onRoof = [&](const char* roof, float dx, float dz, float facing) {
    const PieceDescription* slab = level.FindPiece(roof);
    if (slab) level.characters.push_back({{slab->position.x + dx, TopOf(level, roof), slab->position.z + dz}, facing});
  };
  // In the collapse's way: the towers fall, and with them what stands on and under them.
  for (const char* roof : {"tower1_f11_slab", "tower2_f10_slab", "tower3_f11_slab"}) onRoof(roof, -0.4f, 0.0f, 10.0f);
  for (const glm::vec3& at : {glm::vec3(-2.7f, 0.0f, 8.1f), glm::vec3(2.7f, 0.0f, 8.1f), glm::vec3(-8.64f, 0.0f, 3.8f)}) {
    level.characters.push_back({at, 0.0f});
  }
  // Out of it: they idle through the whole play.
  onRoof("block2_f5_slab", 0.5f, 0.3f, -20.0f);
  for (float x : {-4.0f, 1.4f, 4.0f}) level.characters.push_back({{x, 0.0f, -6.5f}, 0.0f});
  return level;
}

Timings Play(LevelLab& lab, const LevelDescription& level, uint64_t seed) {
  Timings timings;
  bool recording = false;
  double stepStart = 0.0, excluded = 0.0;
  std::vector<engine::Ref<BonusCharacter>> characters;
  Mark before(&stepStart);
  Mark after(&stepStart, &timings, &recording, &excluded, &characters);
  double frameStart = 0.0;
  LabOptions options;
  options.seed = seed;
  options.beforePhysicsStep = &before;
  options.afterPhysicsStep = &after;
  engine::PhysicsSettings physics;
  physics.workerThreads = 1;
  options.physics = physics;
  options.minSecondsAfterPhysics = kSteps * kStep + 0.1f;
  options.maxSeconds = 60.0f;
  options.onPhysicsOn = [&](Level& played) {
    for (BonusCharacter* c : played.node().GetComponentsInChildren<BonusCharacter>(true)) characters.emplace_back(c);
    recording = true;
    frameStart = ThreadMilliseconds();
  };
  options.onHeight = [&](float, float) {
    if (!recording) return;
    const double now = ThreadMilliseconds();
    timings.frames.push_back(now - frameStart - excluded);
    frameStart = now;
    excluded = 0.0;
    if (timings.frames.size() >= static_cast<size_t>(kSteps)) recording = false;
  };
  options.onEnd = [&](Level& played) {
    for (const BonusCharacter* c : played.node().GetComponentsInChildren<BonusCharacter>(true)) timings.crushed += c->crushed() ? 1 : 0;
  };
  lab.Play(level, level.solution, options);
  // The step of the frame that ends the recording may be noted after it: as many of each.
  timings.steps.resize(std::min(timings.steps.size(), timings.frames.size()));
  timings.awake.resize(timings.steps.size());
  timings.awakeParts.resize(timings.steps.size());
  return timings;
}

double Mean(const std::vector<double>& v) {
  double total = 0.0;
  for (double x : v) total += x;
  return v.empty() ? 0.0 : total / static_cast<double>(v.size());
}
double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

void BM_CharactersInLargestCollapse(benchmark::State& state) {
  auto loaded = LoadLevelFile(std::filesystem::path(TD_CONTENT_DIR) / "levels" / "level_15.json");
  if (!loaded) {
    state.SkipWithError(loaded.Error().c_str());
    return;
  }
  LevelDescription bare = loaded.Value();
  bare.characters.clear();
  const LevelDescription crowded = WithTenCharacters(bare);
  if (crowded.characters.size() != 10) {
    state.SkipWithError("level_15 no longer has the roofs the characters stand on");
    return;
  }
  LevelLab lab(Configuration().config, Configuration().assets);
  std::vector<double> framesWith, framesWithout, stepsWith, stepsWithout, awakeWith, awakeWithout, awakeParts;
  int crushed = static_cast<int>(crowded.characters.size());
  uint64_t seed = 11;
  for (auto _ : state) {
    const Timings without = Play(lab, bare, seed);
    const Timings with = Play(lab, crowded, seed);
    ++seed;
    if (with.frames.size() < static_cast<size_t>(kSteps) || without.frames.size() < static_cast<size_t>(kSteps)) {
      state.SkipWithError("the collapse did not run for 10 s");
      return;
    }
    framesWith.insert(framesWith.end(), with.frames.begin(), with.frames.end());
    framesWithout.insert(framesWithout.end(), without.frames.begin(), without.frames.end());
    stepsWith.insert(stepsWith.end(), with.steps.begin(), with.steps.end());
    stepsWithout.insert(stepsWithout.end(), without.steps.begin(), without.steps.end());
    if (with.steps.size() != without.steps.size()) {
      state.SkipWithError("the two plays timed different numbers of physics steps");
      return;
    }
    awakeWith.insert(awakeWith.end(), with.awake.begin(), with.awake.end());
    awakeWithout.insert(awakeWithout.end(), without.awake.begin(), without.awake.end());
    awakeParts.insert(awakeParts.end(), with.awakeParts.begin(), with.awakeParts.end());
    crushed = std::min(crushed, with.crushed);
  }
  // The physics step.
  const double stepWith = Mean(stepsWith), stepWithout = Mean(stepsWithout);
  state.counters["step_mean_ms"] = stepWith;
  state.counters["step_max_ms"] = Max(stepsWith);
  state.counters["bare_step_mean_ms"] = stepWithout;
  state.counters["bare_step_max_ms"] = Max(stepsWithout);
  state.counters["step_share"] = stepWith > 0.0 ? (stepWith - stepWithout) / stepWith : 0.0;
  double worstRatio = 0.0;
  size_t worstAt = 0;
  for (size_t i = 0; i < stepsWith.size(); ++i) {
    const double ratio = stepsWithout[i] > 0.0 ? stepsWith[i] / stepsWithout[i] : 0.0;
    if (ratio > worstRatio) {
      worstRatio = ratio;
      worstAt = i;
    }
  }
  state.counters["step_max_over_same"] = worstRatio;
  state.counters["step_max_over_same_at"] = static_cast<double>(worstAt % kSteps);
  state.counters["step_max_over_bare_mean"] = stepWithout > 0.0 ? Max(stepsWith) / stepWithout : 0.0;
  state.counters["bare_step_max_over_mean"] = stepWithout > 0.0 ? Max(stepsWithout) / stepWithout : 0.0;
  state.counters["awake_mean"] = Mean(awakeWith);
  state.counters["bare_awake_mean"] = Mean(awakeWithout);
  state.counters["awake_parts_mean"] = Mean(awakeParts);
  // Whole frames.
  const double meanWith = Mean(framesWith), meanWithout = Mean(framesWithout);
  state.counters["frame_mean_ms"] = meanWith;
  state.counters["frame_max_ms"] = Max(framesWith);
  state.counters["bare_frame_mean_ms"] = meanWithout;
  state.counters["character_share"] = meanWith > 0.0 ? (meanWith - meanWithout) / meanWith : 0.0;
  state.counters["max_over_mean"] = meanWithout > 0.0 ? Max(framesWith) / meanWithout : 0.0;
  state.counters["max_over_own_mean"] = meanWith > 0.0 ? Max(framesWith) / meanWith : 0.0;
  state.counters["crushed"] = crushed;
  // Where in its play the longest frame with characters fell (0: the first step after the blast).
  const auto longest = std::max_element(framesWith.begin(), framesWith.end());
  state.counters["frame_max_at"] = framesWith.empty() ? 0.0 : static_cast<double>((longest - framesWith.begin()) % kSteps);
  state.counters["bare_frame_max_ms"] = Max(framesWithout);
  state.counters["bare_max_over_mean"] = meanWithout > 0.0 ? Max(framesWithout) / meanWithout : 0.0;
  // The same seed plays the same collapse with and without them until a ragdoll touches the
  // rubble: frame i of one play against frame i of the other is what the characters added.
  std::vector<double> extra;
  for (size_t i = 0; i < framesWith.size() && i < framesWithout.size(); ++i) extra.push_back(framesWith[i] - framesWithout[i]);
  std::sort(extra.begin(), extra.end());
  state.counters["extra_p99_ms"] = extra.empty() ? 0.0 : extra[std::min(extra.size() - 1, extra.size() * 99 / 100)];
}

BENCHMARK(BM_CharactersInLargestCollapse)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
