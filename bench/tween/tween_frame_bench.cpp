// One frame of the tween manager with many running tweens (target: 1,000 tweens in under 1 ms).
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Endless yoyo float tweens with an ease, as interface counters and fades use.
void BM_TweenFrameFloats(benchmark::State& state) {
  engine::Runtime runtime;
  engine::TweenManager manager(runtime);
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(count, 0.0f);
  for (int i = 0; i < count; ++i) {
    float* value = &values[i];
    engine::tween::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.5f + 0.001f * i)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state) {
    manager.Step(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(manager.activeCount());
}
BENCHMARK(BM_TweenFrameFloats)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Node tweens (position, scale punch inside endless sequences) on a scene of nodes.
void BM_TweenFrameNodes(benchmark::State& state) {
  engine::Runtime runtime;
  engine::TweenManager manager(runtime);
  auto& scene = runtime.LoadEmptyScene("Bench");
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* node = scene.CreateNode("item");
    if (i % 2 == 0) {
      engine::tween::LocalMove(node, {0.0f, 1.0f, 0.0f}, 0.7f).SetLoops(-1, engine::LoopType::Yoyo);
    } else {
      engine::tween::NewSequence()
          .Append(engine::tween::PunchScale(node, glm::vec3(0.1f), 0.4f, 10, 0.6f))
          .AppendInterval(0.2f)
          .SetLoops(-1);
    }
  }
  for (auto _ : state) manager.Step(1.0f / 60.0f, 1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(manager.activeCount());
}
BENCHMARK(BM_TweenFrameNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
