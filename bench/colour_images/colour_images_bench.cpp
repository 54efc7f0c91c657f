// Colour-adjustable images: a button group re-applying its greyed look to 200 images (what every
// button does when it turns interactable or not), and building the vertices of 500 adjustable
// images of the kinds the screens use (shapes with outlines and gradients, simple and sliced
// sprites). Targets on one core: under 0.2 ms and under 0.5 ms.
#include "platform/canvas/canvas.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/runtime.h"
#include "ui/framework/tolvek_image.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine::ui;
using Tolvek::TolvekCanvasGroup;
using Tolvek::TolvekImage;

struct Images {
  engine::Runtime runtime;
  engine::Node* root = nullptr;
  std::vector<TolvekImage*> images;

  explicit Images(int count) {
    engine::Scene& scene = runtime.LoadEmptyScene("Bench");
    root = CreateCanvasNode(scene, "Canvas");
    root->GetComponent<Canvas>()->screenSizeOverride = {1080, 1920};
    const Sprite icon = icons::IconSprite(icons::IconKind::Coin, 64, icons::IconStyle::Color);
    Sprite panel = icon;
    panel.border = {16, 16, 16, 16};
    for (int i = 0; i < count; ++i) {
      engine::Node* node = CreateUiNode(*root, "Image" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {float(i % 10) * 90.0f, float(i / 10) * 30.0f}, {180, 90});
      auto* image = node->AddComponent<TolvekImage>();
      switch (i % 4) {
        case 0:  // a rounded face with an outline and a vertical gradient
          image->SetColor({0.3f, 0.8f, 0.4f, 1});
          image->SetOutline(4.0f, {0.1f, 0.3f, 0.1f, 1});
          image->SetGradientType(GradientType::Vertical);
          image->SetGradientColor({0.2f, 0.6f, 0.3f, 1});
          break;
        case 1:  // an icon, aspect kept
          image->SetSprite(icon);
          image->SetPreserveAspect(true);
          break;
        case 2:  // a nine-sliced plate
          image->SetSprite(panel);
          image->SetType(ImageType::Sliced);
          break;
        default:  // a flat shape with a horizontal gradient
          image->SetColor({0.9f, 0.4f, 0.2f, 1});
          image->SetGradientType(GradientType::Horizontal);
          image->SetGradientColor({1, 0.8f, 0.2f, 1});
          break;
      }
      images.push_back(image);
    }
  }
};

// A button turning non-interactable and back: the veil group writes its values into its images.
void BM_GroupReappliesItsLookTo200Images(benchmark::State& state) {
  Images screen(200);
  auto* group = screen.root->AddComponent<TolvekCanvasGroup>();
  group->FindAllChildImages();
  bool veiled = false;
  for (auto _ : state) {
    veiled = !veiled;
    group->grayscale = veiled ? 1.0f : 0.0f;
    group->value = veiled ? 0.8f : 1.0f;
    group->UpdateAspect();
    benchmark::DoNotOptimize(screen.images.back()->colorAdjust());
  }
  state.counters["images"] = static_cast<double>(group->images().size());
}
BENCHMARK(BM_GroupReappliesItsLookTo200Images)->Unit(benchmark::kMicrosecond);

// Every image's mesh built again, with its adjustments and outline in the vertex data.
void BM_VerticesOf500AdjustableImages(benchmark::State& state) {
  Images screen(500);
  const Rect rect{0, 0, 180, 90};
  size_t vertices = 0;
  float hue = 0.0f;
  for (auto _ : state) {
    hue = hue > 0.9f ? 0.0f : hue + 0.01f;
    vertices = 0;
    for (TolvekImage* image : screen.images) {
      image->SetHueShift(hue);  // invalidates the cached mesh
      vertices += image->GetMesh(rect, {}).vertices.size();
    }
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_VerticesOf500AdjustableImages)->Unit(benchmark::kMicrosecond);

}  // namespace
