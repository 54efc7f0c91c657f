// One frame of a scene of 10,000 nodes, each with one per-frame component.
#include "platform/scene/headless_driver.h"

#include <benchmark/benchmark.h>

namespace {

struct Spinner : engine::ComponentBase<Spinner> {
  float angle = 0;
  void Update() override {
    angle += engine::Time::Get().deltaTime;
    if (angle > 6.2831853f) angle -= 6.2831853f;
  }
};

void BM_SceneFrame10kNodes(benchmark::State& state) {
  engine::HeadlessDriver driver;
  auto& scene = driver.runtime().LoadEmptyScene("Bench");
  const int count = static_cast<int>(state.range(0));
  auto* root = scene.CreateNode("root");
  for (int i = 0; i < count; ++i) {
    // Ten nodes per parent so that the tree is not one flat list.
    auto* parent = (i % 10 == 0) ? root->CreateChild("group") : root->child(root->childCount() - 1);
    parent->CreateChild("item")->AddComponent<Spinner>();
  }
  driver.RunFrame();  // Start hooks
  for (auto _ : state) driver.RunFrame();
  state.counters["components"] = static_cast<double>(driver.runtime().liveComponentCount());
}
BENCHMARK(BM_SceneFrame10kNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
