// Physics and slicing costs.
//   BM_BrickWall/<settings>/<world>/<threads>/<wall>: a 1,000-brick wall, asleep until a heavy ball
//     hits it, stepped at 60 Hz for 10 s of simulated time (the strike, the collapse and the
//     settling of the pile; the same span for every row). settings 0 = Bullet's defaults, 1 = the
//     tuned settings the game ships; world 0 = scene tree (PhysicsWorld), 1 = bare Bullet; threads
//     for the narrow phase (the stepping thread's included); wall 0: times are the stepping
//     thread's CPU time, so that other processes on a busy machine do not count (one thread only),
//     1: wall-clock times (the thread scaling rows; they swing with the machine's load).
//     Counters (ms): per-step mean, p99 and max over the run, and over_2x_mean, the steps that took
//     more than twice the mean; collapse_mean_ms over the steps from the
//     strike to the end of the motion (95% of bricks slower than 0.3 m/s, motion_end_s), with its
//     p99 and max (collapse_p99_ms, collapse_max_ms); first_second_mean_ms over the 60 steps from
//     the strike on (the same physical moment in every row, whatever the settings); realtime_x,
//     simulated time over CPU time; asleep at the end; sleep_after_motion_s, from the end of the
//     motion until 95% of the bodies sleep (-1: not within the run).
//   BM_Slice*: one cut of a 12-triangle box, of a smooth 1,000-triangle sphere and of the
//     flat-shaded convex hull of 500 random points on a sphere (996 triangles, three vertices of
//     its own per triangle: the shape a cut piece really has). Counters: the input's triangles
//     and vertices, and the vertices of the two pieces together.
#include "platform/mesh/primitives.h"
#include "platform/mesh/slicer.h"
#include "platform/physics/bare_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 10 * 60;

bool g_wallClock = false;

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(g_wallClock ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Outcome {
  std::vector<double> stepMs;
  size_t asleep = 0, bodies = 0;
  int strikeStep = -1, motionEndStep = -1, asleep95Step = -1;
};

// Steps `step()` kSteps times, watching when the wall is struck (fewer than 95% of the bodies
// asleep), when the motion ends and when 95% sleep again.
template <class StepFn, class SpeedsFn, class AsleepFn>
Outcome Run(StepFn step, SpeedsFn speeds, AsleepFn asleep, size_t bodies) {
  Outcome out;
  out.bodies = bodies;
  out.stepMs.reserve(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    const double start = ThreadMilliseconds();
    step();
    out.stepMs.push_back(ThreadMilliseconds() - start);
    out.asleep = asleep();
    const bool mostlyAsleep = out.asleep * 100 >= bodies * 95;
    if (out.strikeStep < 0) {
      if (!mostlyAsleep) out.strikeStep = i;
      continue;
    }
    if (out.motionEndStep < 0 && i > out.strikeStep + 15) {
      const std::vector<float> list = speeds();
      const size_t slow = static_cast<size_t>(std::count_if(list.begin(), list.end(), [](float s) { return s < 0.3f; }));
      if (slow * 100 >= list.size() * 95) out.motionEndStep = i;
    }
    if (out.asleep95Step < 0 && mostlyAsleep) out.asleep95Step = i;
  }
  return out;
}

void Report(benchmark::State& state, const Outcome& out) {
  std::vector<double> sorted = out.stepMs;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double ms : sorted) total += ms;
  double collapse = 0;
  const int collapseEnd = out.motionEndStep >= 0 ? out.motionEndStep : kSteps;
  for (int i = std::max(out.strikeStep, 0); i < collapseEnd; ++i) collapse += out.stepMs[static_cast<size_t>(i)];
  state.counters["mean_ms"] = total / static_cast<double>(sorted.size());
  state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["max_ms"] = sorted.back();
  state.counters["collapse_mean_ms"] = out.strikeStep >= 0 ? collapse / std::max(1, collapseEnd - out.strikeStep) : 0.0;
  if (out.strikeStep >= 0) {
    std::vector<double> phase(out.stepMs.begin() + out.strikeStep, out.stepMs.begin() + std::max(out.strikeStep + 1, collapseEnd));
    std::sort(phase.begin(), phase.end());
    state.counters["collapse_p99_ms"] = phase[std::min(phase.size() - 1, phase.size() * 99 / 100)];
    state.counters["collapse_max_ms"] = phase.back();
    const int firstEnd = std::min(kSteps, out.strikeStep + 60);
    double first = 0;
    for (int i = out.strikeStep; i < firstEnd; ++i) first += out.stepMs[static_cast<size_t>(i)];
    state.counters["first_second_mean_ms"] = first / std::max(1, firstEnd - out.strikeStep);
  }
  const double mean = total / static_cast<double>(sorted.size());
  state.counters["over_2x_mean"] = static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [&](double ms) { return ms > 2.0 * mean; }));
  state.counters["realtime_x"] = kSteps * kStep * 1000.0 / total;
  state.counters["asleep"] = static_cast<double>(out.asleep);
  state.counters["bodies"] = static_cast<double>(out.bodies);
  state.counters["motion_end_s"] = out.motionEndStep >= 0 ? (out.motionEndStep + 1) * kStep : -1.0;
  state.counters["sleep_after_motion_s"] =
      out.asleep95Step >= 0 && out.motionEndStep >= 0 ? (out.asleep95Step - out.motionEndStep) * kStep : -1.0;
  state.SetIterationTime(total / 1000.0);
}

void BM_BrickWall(benchmark::State& state) {
  engine::PhysicsSettings settings = state.range(0) == 0 ? engine::PhysicsSettings::BulletDefaults() : engine::PhysicsSettings{};
  settings.workerThreads = static_cast<int>(state.range(2));
  g_wallClock = state.range(3) == 1;
  const bool bare = state.range(1) == 1;
  const auto bodies = engine::BrickWall({});
  for (auto _ : state) {
    Outcome out;
    if (bare) {
      engine::BareWorld world(settings, bodies);
      const size_t dynamic = world.dynamicBodyCount();
      out = Run([&] { world.Step(kStep); },
                [&] { return world.DynamicSpeeds(); },
                [&] { return world.sleepingBodyCount(); }, dynamic);
    } else {
      engine::Runtime runtime;
      engine::Scene& scene = runtime.LoadEmptyScene("Wall");
      engine::PhysicsWorld world(runtime, settings);
      const auto nodes = engine::BuildBodies(scene, bodies);
      std::vector<engine::Rigidbody*> rigid;
      for (auto* node : nodes) {
        if (auto* body = node->GetComponent<engine::Rigidbody>()) rigid.push_back(body);
      }
      world.SyncTransforms();  // build everything before timing
      out = Run([&] { runtime.RunFrame(kStep); },
                [&] {
                  std::vector<float> speeds;
                  for (auto* body : rigid) speeds.push_back(glm::length(body->velocity()));
                  return speeds;
                },
                [&] { return world.sleepingBodyCount(); }, rigid.size());
    }
    Report(state, out);
  }
}
BENCHMARK(BM_BrickWall)
    ->ArgNames({"tuned", "bare", "threads", "wall"})
    ->Args({0, 0, 1, 0})
    ->Args({1, 0, 1, 0})
    ->Args({0, 1, 1, 0})
    ->Args({1, 1, 1, 0})
    ->Args({0, 0, 1, 1})
    ->Args({1, 0, 1, 1})
    ->Args({1, 0, 2, 1})
    ->Args({1, 0, 4, 1})
    ->Args({1, 0, 8, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Slice(benchmark::State& state, const engine::mesh::Mesh& mesh) {
  const engine::mesh::Plane plane{{0.05f, 0.1f, -0.02f}, {0.3f, 1.0f, 0.2f}};
  engine::mesh::SliceOptions options;
  options.capSubmesh = 1;
  size_t pieceVertices = 0;
  for (auto _ : state) {
    auto result = engine::mesh::Slice(mesh, plane, options);
    if (result) pieceVertices = result->upper.vertexCount() + result->lower.vertexCount();
    benchmark::DoNotOptimize(result);
  }
  if (pieceVertices == 0) state.SkipWithError("the plane missed the mesh");
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
  state.counters["vertices"] = static_cast<double>(mesh.vertexCount());
  state.counters["piece_vertices"] = static_cast<double>(pieceVertices);
}

// 500 points spread uniformly over the unit sphere from a fixed seed (raw generator outputs, so
// every standard library draws the same points).
std::vector<glm::vec3> SpherePoints(size_t count) {
  std::mt19937 random(20261225u);
  auto unit = [&random] { return static_cast<double>(random()) / 4294967296.0; };
  std::vector<glm::vec3> points;
  points.reserve(count);
  while (points.size() < count) {
    const double z = 2.0 * unit() - 1.0, angle = 2.0 * 3.14159265358979323846 * unit();
    const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    points.emplace_back(static_cast<float>(r * std::cos(angle)), static_cast<float>(z), static_cast<float>(r * std::sin(angle)));
  }
  return points;
}

void BM_SliceBox(benchmark::State& state) { Slice(state, engine::mesh::MakeBox({1, 1, 1})); }
BENCHMARK(BM_SliceBox)->Unit(benchmark::kMicrosecond);

void BM_SliceSphere1000(benchmark::State& state) { Slice(state, engine::mesh::MakeSphere(0.5f, 25, 21)); }
BENCHMARK(BM_SliceSphere1000)->Unit(benchmark::kMicrosecond);

void BM_SliceFlatHull500(benchmark::State& state) {
  static const engine::mesh::Mesh hull = engine::mesh::MakeConvexHullMesh(SpherePoints(500));
  Slice(state, hull);
}
BENCHMARK(BM_SliceFlatHull500)->Unit(benchmark::kMicrosecond);

}  // namespace
