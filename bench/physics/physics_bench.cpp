// Physics and slicing costs.
//   BM_BrickWall/<settings>/<world>: a 1,000-brick wall, asleep until a heavy ball hits it, stepped
//     at 60 Hz on one core until 95% of the bricks sleep again (or 20 s). settings 0 = Bullet's defaults, 1 = the
//     tuned settings the game ships; world 0 = scene tree (PhysicsWorld), 1 = bare Bullet.
//     Counters: per-step mean and p99 (ms of this thread's CPU time, so that other processes on a
//     busy machine do not count), bodies asleep at the end, the time at which the motion ended
//     (95% of bricks slower than 0.3 m/s) and how long after it 95% were asleep.
//   BM_Slice*: one cut of a 12-triangle box and of a 1,000-triangle convex mesh.
#include "platform/mesh/primitives.h"
#include "platform/mesh/slicer.h"
#include "platform/physics/bare_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxSteps = 20 * 60;

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Outcome {
  std::vector<double> stepMs;
  size_t asleep = 0, bodies = 0;
  double motionEnd = -1, asleep95 = -1;
};

// Steps `step()` and watches the speeds until 95% of the bodies sleep.
template <class StepFn, class SpeedsFn, class AsleepFn>
Outcome Run(StepFn step, SpeedsFn speeds, AsleepFn asleep, size_t bodies) {
  Outcome out;
  out.bodies = bodies;
  std::vector<float> list;
  bool struck = false;
  for (int i = 0; i < kMaxSteps; ++i) {
    const double start = ThreadMilliseconds();
    step();
    out.stepMs.push_back(ThreadMilliseconds() - start);
    const double t = (i + 1) * kStep;
    if (out.motionEnd < 0 && i > 30) {
      list = speeds();
      const size_t slow = static_cast<size_t>(std::count_if(list.begin(), list.end(), [](float s) { return s < 0.3f; }));
      if (slow * 100 >= list.size() * 95) out.motionEnd = t;
    }
    out.asleep = asleep();
    // The wall starts asleep: the run ends when it is asleep again after the strike.
    if (out.asleep * 100 < bodies * 95) struck = true;
    if (struck && out.asleep * 100 >= bodies * 95) {
      out.asleep95 = t;
      break;
    }
  }
  return out;
}

void Report(benchmark::State& state, const Outcome& out) {
  std::vector<double> sorted = out.stepMs;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double ms : sorted) total += ms;
  state.counters["mean_ms"] = total / static_cast<double>(sorted.size());
  state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["max_ms"] = sorted.back();
  state.counters["steps"] = static_cast<double>(sorted.size());
  state.counters["asleep"] = static_cast<double>(out.asleep);
  state.counters["bodies"] = static_cast<double>(out.bodies);
  state.counters["motion_end_s"] = out.motionEnd;
  state.counters["asleep95_s"] = out.asleep95;
  state.counters["sleep_after_motion_s"] = out.asleep95 >= 0 && out.motionEnd >= 0 ? out.asleep95 - out.motionEnd : -1;
  state.SetIterationTime(total / 1000.0);
}

void BM_BrickWall(benchmark::State& state) {
  const engine::PhysicsSettings settings = state.range(0) == 0 ? engine::PhysicsSettings::BulletDefaults() : engine::PhysicsSettings{};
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
    ->ArgNames({"tuned", "bare"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Slice(benchmark::State& state, const engine::mesh::Mesh& mesh) {
  const engine::mesh::Plane plane{{0.05f, 0.1f, -0.02f}, {0.3f, 1.0f, 0.2f}};
  engine::mesh::SliceOptions options;
  options.capSubmesh = 1;
  for (auto _ : state) {
    auto result = engine::mesh::Slice(mesh, plane, options);
    benchmark::DoNotOptimize(result);
  }
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
}

void BM_SliceBox(benchmark::State& state) { Slice(state, engine::mesh::MakeBox({1, 1, 1})); }
BENCHMARK(BM_SliceBox)->Unit(benchmark::kMicrosecond);

void BM_SliceConvex1000(benchmark::State& state) { Slice(state, engine::mesh::MakeSphere(0.5f, 25, 21)); }
BENCHMARK(BM_SliceConvex1000)->Unit(benchmark::kMicrosecond);

}  // namespace
