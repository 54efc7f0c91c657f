// CPU time of building one frame (scene walk, culling, batching, sorting, instance packing) with
// the null backend, for a level of 300 building pieces. Target: under 2 ms and under 200 draws.
#include "platform/demo/render_demo.h"
#include "platform/input/screen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/runtime.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Level {
  engine::Runtime runtime;
  engine::Scene* scene = nullptr;
  std::vector<engine::MeshRenderer*> pieces;

  explicit Level(int count, int cutPieces = 0) {
    engine::Screen::SetSize(1080, 1920);
    engine::RenderSettings::Current() = {};
    runtime.RegisterScene("Bench", [count](engine::Scene& s) { engine::BuildPieceField(s, count); });
    scene = &runtime.LoadScene("Bench");
    for (auto* renderer : scene->FindComponents<engine::MeshRenderer>()) {
      if (renderer->node().name() == "Piece") pieces.push_back(renderer);
    }
    // Pieces produced by cuts carry meshes of their own.
    for (int i = 0; i < cutPieces && i < static_cast<int>(pieces.size()); ++i) {
      auto mesh = engine::primitives::Box({1.0f, 0.5f + 0.01f * static_cast<float>(i), 1.0f});
      pieces[static_cast<size_t>(i)]->mesh = mesh;
    }
  }
};

void Report(benchmark::State& state, const engine::FrameStats& stats) {
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["shadowDraws"] = stats.shadowDrawCalls;
  state.counters["colourDraws"] = stats.drawCalls - stats.shadowDrawCalls;
  state.counters["instances"] = stats.meshInstances;
}

void BM_BuildFrame_300Pieces_Still(benchmark::State& state) {
  Level level(300);
  engine::Renderer renderer;
  for (auto _ : state) {
    renderer.RenderFrame(0.0f);
    benchmark::DoNotOptimize(renderer.lastPlan().meshInstances.data());
  }
  Report(state, renderer.lastStats());
}
BENCHMARK(BM_BuildFrame_300Pieces_Still)->Unit(benchmark::kMicrosecond);

// The collapse: every piece moves every frame, so every world matrix is recomputed.
void BM_BuildFrame_300Pieces_Falling(benchmark::State& state) {
  Level level(300);
  engine::Renderer renderer;
  std::vector<glm::vec3> rest;
  for (auto* piece : level.pieces) rest.push_back(piece->node().localPosition());
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
      engine::Node& node = level.pieces[i]->node();
      // Tumbling in place, so the pieces stay in view however long the benchmark runs.
      node.SetLocalPosition(rest[i] + glm::vec3(0.0f, std::sin(t + static_cast<float>(i)) * 0.5f, 0.0f));
      node.SetLocalEulerAngles({0.0f, t * 10.0f, std::sin(t) * 5.0f});
    }
    renderer.RenderFrame(t);
    benchmark::DoNotOptimize(renderer.lastPlan().meshInstances.data());
  }
  Report(state, renderer.lastStats());
}
BENCHMARK(BM_BuildFrame_300Pieces_Falling)->Unit(benchmark::kMicrosecond);

// After a few blasts: 24 of the pieces have meshes of their own and no longer batch.
void BM_BuildFrame_300Pieces_AfterCuts(benchmark::State& state) {
  Level level(300, 24);
  engine::Renderer renderer;
  for (auto _ : state) {
    renderer.RenderFrame(0.0f);
    benchmark::DoNotOptimize(renderer.lastPlan().meshInstances.data());
  }
  Report(state, renderer.lastStats());
}
BENCHMARK(BM_BuildFrame_300Pieces_AfterCuts)->Unit(benchmark::kMicrosecond);

// The demo level: particles in flight and a label as well.
void BM_BuildFrame_DemoScene(benchmark::State& state) {
  engine::Screen::SetSize(1080, 1920);
  engine::Runtime runtime;
  runtime.RegisterScene("Demo", engine::BuildRenderDemo);
  runtime.LoadScene("Demo");
  for (int i = 0; i < 30; ++i) runtime.RunFrame(1.0f / 60.0f);  // the blast is under way
  engine::Renderer renderer;
  for (auto _ : state) {
    renderer.RenderFrame(0.5f);
    benchmark::DoNotOptimize(renderer.lastPlan().particleInstances.data());
  }
  Report(state, renderer.lastStats());
  state.counters["particles"] = renderer.lastStats().particles;
}
BENCHMARK(BM_BuildFrame_DemoScene)->Unit(benchmark::kMicrosecond);

}  // namespace
