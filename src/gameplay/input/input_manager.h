// Class-wide touch queries for the gameplay (first finger, and a second-finger form) and the
// slide delta of the scene's slide area. A scene singleton: a second instance destroys itself.
#pragma once

#include "gameplay/input/slide_area.h"
#include "platform/scene/scene_singleton.h"

#include <glm/glm.hpp>

namespace Tolvek {

class InputManager : public engine::SceneSingleton<InputManager> {
 public:
  engine::Ref<SlideArea> m_slideArea{};
  float m_sensitivity = 1.0f;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_slideArea); }

  // First touch: began / moved or stationary / ended this frame; its position (zero without a
  // touch) and finger id (-1 without a touch).
  static bool touchDown();
  static bool isTouching();
  static bool touchUp();
  static glm::vec2 touchPosition();
  static int touchId();
  // Second touch.
  static bool twoTouchDown();
  static bool istwoTouching();
  static bool twoTouchUp();
  static glm::vec2 twoTouchPosition();
  // The slide area's delta times the sensitivity (zero without a live manager or area).
  static glm::vec2 moveDelta();
};

}  // namespace Tolvek
