// A live scene with one 1080x1920 canvas (scale 1), and helpers to build and poke interfaces.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

namespace canvastest {

class CanvasFixture : public ::testing::Test {
 protected:
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("CanvasTest");
  engine::Node* root = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::EventSystem events;

  void SetUp() override {
    root = engine::ui::CreateCanvasNode(scene, "Canvas");
    canvas = root->GetComponent<engine::ui::Canvas>();
    canvas->screenSizeOverride = {1080, 1920};
    canvas->ForceUpdate();
  }
  void TearDown() override { events.Reset(); }

  engine::Node* Box(engine::Node& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    engine::Node* node = engine::ui::CreateUiNode(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), position, size);
    engine::ui::AddImage(*node, glm::vec4(1.0f));
    return node;
  }
  static engine::ui::RectTransform& RT(engine::Node* node) { return *node->GetComponent<engine::ui::RectTransform>(); }

  // Screen point of a canvas point (canvas centre is the origin; scale 1 on 1080x1920).
  static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(540.0f, 960.0f); }
  void Tap(glm::vec2 canvasPoint, int id = 0) {
    events.Process({id, Screen(canvasPoint), engine::ui::PointerPhase::Began});
    events.Process({id, Screen(canvasPoint), engine::ui::PointerPhase::Ended});
  }
};

}  // namespace canvastest
