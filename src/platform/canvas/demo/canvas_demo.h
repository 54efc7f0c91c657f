// A settings-style demo screen that shows what the canvas can do: gradient background, a card
// with soft shadow, a title ribbon, icon tiles, sliders, switch toggles, rich text at two sizes
// and glossy pressable buttons. Used by tools/canvas_demo and by tests and benchmarks.
#pragma once

#include "platform/animation/animator.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/text.h"
#include "platform/scene/scene.h"

namespace engine::ui {

struct CanvasDemo {
  Canvas* canvas = nullptr;
  Node* root = nullptr;
  Button* playButton = nullptr;
  Button* shopButton = nullptr;
  Slider* soundSlider = nullptr;
  Slider* musicSlider = nullptr;
  Toggle* vibrationToggle = nullptr;
  Toggle* notificationToggle = nullptr;
  Text* coinText = nullptr;
  Text* richText = nullptr;
  Node* titleBanner = nullptr;
  Animator* bannerAnimator = nullptr;  // triggers "Reset", "Show", "Hide"
};

CanvasDemo BuildCanvasDemo(Scene& scene);

}  // namespace engine::ui
