// Laying out and batching an interface of about 500 elements: a scrolling list of 71 rows, each
// a horizontal layout of a tile with an icon, two texts and a button with a label, inside a
// vertical layout. Target: a full layout and batch under 0.5 ms on one core.
#include "platform/canvas/canvas.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/mask.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine::ui;

struct ListScreen {
  engine::Runtime runtime;
  engine::Scene* scene = nullptr;
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
  std::vector<engine::Node*> buttons;

  ListScreen() {
    scene = &runtime.LoadEmptyScene("Bench");
    engine::Node* root = CreateCanvasNode(*scene, "Canvas");
    canvas = root->GetComponent<Canvas>();
    canvas->screenSizeOverride = {1080, 1920};
    engine::Node* viewport = CreateStretchedNode(*root, "Viewport", {40, 200, 40, 200});
    viewport->AddComponent<RectMask>();
    engine::Node* list = CreateUiNode(*viewport, "List", {0, 1}, {1, 1}, {0, 0}, {0, 100});
    EnsureRectTransform(*list).SetPivot({0.5f, 1.0f});
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(12);
    column->SetChildForceExpandHeight(false);
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    const Sprite coin = icons::IconSprite(icons::IconKind::Coin, 64, icons::IconStyle::Color);
    for (int i = 0; i < 71; ++i) {
      engine::Node* row = CreateUiNode(*list, "Row");
      graphics.push_back(AddImage(*row, {1, 1, 1, 1}, 24));
      row->AddComponent<LayoutElement>()->SetPreferredHeight(110);
      auto* layout = row->AddComponent<HorizontalLayoutGroup>();
      layout->SetPadding({16, 16, 8, 8});
      layout->SetSpacing(16);
      layout->SetChildForceExpandWidth(false);
      layout->SetChildAlignment(TextAnchor::MiddleLeft);
      engine::Node* tile = CreateUiNode(*row, "Tile");
      auto* tileElement = tile->AddComponent<LayoutElement>();
      tileElement->SetPreferredWidth(90);
      tileElement->SetPreferredHeight(90);
      graphics.push_back(AddImage(*tile, {0.4f, 0.6f, 1, 1}, 20));
      engine::Node* icon = CreateStretchedNode(*tile, "Icon", glm::vec4(12));
      auto* iconImage = icon->AddComponent<Image>();
      iconImage->SetSprite(coin);
      graphics.push_back(iconImage);
      engine::Node* name = CreateUiNode(*row, "Name");
      name->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
      graphics.push_back(AddText(*name, "Upgrade " + std::to_string(i + 1), 40, {0.2f, 0.2f, 0.3f, 1}, true));
      engine::Node* level = CreateUiNode(*row, "Level");
      level->AddComponent<LayoutElement>()->SetPreferredWidth(150);
      graphics.push_back(AddText(*level, "<size=30>LV</size> " + std::to_string(i % 9 + 1), 44, {0.4f, 0.4f, 0.5f, 1}));
      engine::Node* button = CreateUiNode(*row, "Buy");
      auto* buttonElement = button->AddComponent<LayoutElement>();
      buttonElement->SetPreferredWidth(220);
      buttonElement->SetPreferredHeight(90);
      auto* face = AddImage(*button, {0.3f, 0.8f, 0.4f, 1}, 30);
      face->SetGradientType(GradientType::Vertical);
      face->SetGradientColor({0.2f, 0.6f, 0.3f, 1});
      graphics.push_back(face);
      button->AddComponent<Button>()->SetTargetGraphic(face);
      buttons.push_back(button);
      engine::Node* label = CreateStretchedNode(*button, "Label");
      auto* price = AddText(*label, std::to_string((i + 1) * 150), 40, {1, 1, 1, 1}, true);
      price->SetOutline(3, {0.1f, 0.4f, 0.2f, 1});
      graphics.push_back(price);
    }
    canvas->ForceUpdate();
  }
};

// Something changed a size: layout runs again over the whole canvas, rectangles are placed and
// the draw list is batched (meshes are reused where their rectangles did not change).
void BM_CanvasLayoutAndBatch(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state) {
    MarkLayoutDirty();
    screen.canvas->Update();
    benchmark::DoNotOptimize(screen.canvas->drawList().vertices.data());
  }
  state.counters["elements"] = static_cast<double>(screen.canvas->elementCount());
  state.counters["draws"] = static_cast<double>(screen.canvas->drawList().commands.size());
  state.counters["vertices"] = static_cast<double>(screen.canvas->drawList().vertices.size());
}
BENCHMARK(BM_CanvasLayoutAndBatch)->Unit(benchmark::kMicrosecond);

// Worst case: every graphic changed colour, so every mesh (glyph quads included) is rebuilt.
void BM_CanvasRebuildEveryMesh(benchmark::State& state) {
  ListScreen screen;
  float shade = 0.0f;
  for (auto _ : state) {
    shade = shade > 0.5f ? 0.0f : shade + 0.01f;
    for (Graphic* graphic : screen.graphics) graphic->SetTint({1, 1, 1 - shade, 1});
    screen.canvas->Update();
    benchmark::DoNotOptimize(screen.canvas->drawList().vertices.data());
  }
  state.counters["elements"] = static_cast<double>(screen.canvas->elementCount());
}
BENCHMARK(BM_CanvasRebuildEveryMesh)->Unit(benchmark::kMicrosecond);

// A press animation scaling one button: no layout, the draw list is batched again.
void BM_CanvasOneNodeScaled(benchmark::State& state) {
  ListScreen screen;
  float scale = 1.0f;
  for (auto _ : state) {
    scale = scale > 1.1f ? 0.9f : scale + 0.001f;
    screen.buttons[7]->SetLocalScale({scale, scale, 1});
    screen.canvas->Update();
    benchmark::DoNotOptimize(screen.canvas->drawList().vertices.data());
  }
}
BENCHMARK(BM_CanvasOneNodeScaled)->Unit(benchmark::kMicrosecond);

// Nothing changed: the per-frame check only.
void BM_CanvasUnchanged(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(screen.canvas->Update());
}
BENCHMARK(BM_CanvasUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
