// A touch-sensitive rectangle of the screen: counts the fingers pressed on it, reports where the
// last one is (in pixels from the rectangle's centre and as a -1..1 ratio of the screen) and
// turns drags into a per-frame slide `delta`; the keyboard's arrows slide too. Used to start a
// level by sliding (main menu), to turn the shop preview and by the HUD (pointer down).
//
// The rectangle is given in screen fractions (x, y, width, height, origin bottom-left); the
// component reads the engine's touches itself each frame, so it needs no interface canvas.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace Tolvek {

class SlideArea : public engine::ComponentBase<SlideArea> {
 public:
  SlideArea() = default;
  SlideArea(const SlideArea& other);

  engine::Event<> onPointerDownAction;
  engine::Event<> onHorizontalSlideAction;

  glm::vec4 screenRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions of the screen
  float canvasScaleFactor = 1.0f;
  bool horizontalOnly = false;
  glm::vec2 pointerDelta{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 touchPosition{0.0f};
  glm::vec2 touchPosRatio{0.0f};

  bool isMoving() const { return m_touchCount > 0; }
  bool moved() const { return glm::dot(delta, delta) >= 1e-10f; }
  int touchCount() const { return m_touchCount; }

  // The pointer events, as the engine's touches deliver them (public for tools and tests).
  void OnPointerDown(const glm::vec2& screenPosition);
  void OnDrag(const glm::vec2& screenPosition, const glm::vec2& screenDelta);
  void OnPointerUp();
  bool Contains(const glm::vec2& screenPosition) const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void UpdateTouchPosition(const glm::vec2& screenPosition);

  int m_touchCount = 0;
  std::vector<int> m_fingers{};  // fingers that went down on the area
};

}  // namespace Tolvek
