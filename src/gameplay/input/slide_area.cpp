/*
 * Turns raw touches and the keyboard axes into one slide delta per frame. Update first feeds the
 * touches to the pointer methods, which track the fingers and leave the movement in pointerDelta,
 * and then converts that or the axes into delta. A finger belongs to the area from its press to
 * its release, wherever it moves in between.
 */
#include "gameplay/input/slide_area.h"

#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

#include <algorithm>

namespace Tolvek {

// Copies the settings only: subscribers, tracked fingers and movement stay with the original, so a
// clone starts idle.
SlideArea::SlideArea(const SlideArea& other)
    : engine::ComponentBase<SlideArea>(other),
      screenRect(other.screenRect),
      canvasScaleFactor(other.canvasScaleFactor),
      horizontalOnly(other.horizontalOnly) {}

bool SlideArea::Contains(const glm::vec2& p) const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // On a 1000 x 2000 screen, a rect of (0, 0, 1, 0.5) covers x 0 to 1000 and y 0 to 1000, edges
  // included.
  const glm::vec2 min{screenRect.x * w, screenRect.y * h};
  const glm::vec2 max{min.x + screenRect.z * w, min.y + screenRect.w * h};
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

void SlideArea::UpdateTouchPosition(const glm::vec2& screenPosition) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const glm::vec2 centre{(screenRect.x + screenRect.z * 0.5f) * w, (screenRect.y + screenRect.w * 0.5f) * h};
  // Local point of the rectangle (canvas units), times the canvas scale factor.
  const glm::vec2 local = (screenPosition - centre) / canvasScaleFactor;
  // The scale factor cancels out, leaving pixels from the centre, but it must not be zero. With a
  // full-screen rect 1000 pixels wide, a touch at x 750 gives position 250 and ratio 0.5.
  touchPosition = local * canvasScaleFactor;
  touchPosRatio = {2.0f * touchPosition.x / w, 2.0f * touchPosition.y / h};
}

void SlideArea::OnPointerDown(const glm::vec2& screenPosition) {
  m_touchCount += 1;
  UpdateTouchPosition(screenPosition);
  pointerDelta = glm::vec2(0.0f);
  onPointerDownAction.Raise();
}

void SlideArea::OnDrag(const glm::vec2& screenPosition, const glm::vec2& screenDelta) {
  // Without a main camera the engine camera's default orthographic size stands in.
  const engine::Camera* camera = engine::Camera::main();
  const float orthographicSize = camera ? camera->orthographicSize : engine::Camera().orthographicSize;
  // Dividing both axes by the height keeps the drag's proportions. With 2000 pixels and an
  // orthographic size of 5, a 100-pixel drag gives 0.05 * 2 * 5 = 0.5. The value is replaced, not
  // summed, so the last finger dragged in a frame counts.
  pointerDelta = screenDelta / static_cast<float>(engine::Screen::height()) * 2.0f * orthographicSize;
  UpdateTouchPosition(screenPosition);
  // Update raises this before it writes delta, so a listener finds the new movement in
  // pointerDelta while delta still holds the previous frame's.
  if (pointerDelta.x != 0.0f) onHorizontalSlideAction.Raise();
}

void SlideArea::OnPointerUp() {
  if (m_touchCount > 0) m_touchCount -= 1;
  pointerDelta = glm::vec2(0.0f);
  touchPosRatio = glm::vec2(0.0f);
  touchPosition = glm::vec2(0.0f);
}

// A finger already held down when the area is enabled is ignored until it presses again, since
// only Began adds to the list.
void SlideArea::OnEnable() {
  m_touchCount = 0;
  m_fingers.clear();
}

void SlideArea::Update() {
  for (const engine::Touch& touch : engine::Input::touches()) {
    const bool tracked = std::find(m_fingers.begin(), m_fingers.end(), touch.fingerId) != m_fingers.end();
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (!tracked && Contains(touch.position)) {
          m_fingers.push_back(touch.fingerId);
          OnPointerDown(touch.position);
        }
        break;
      case engine::TouchPhase::Moved:
        if (tracked) OnDrag(touch.position, touch.deltaPosition);
        break;
      case engine::TouchPhase::Stationary: break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        if (tracked) {
          std::erase(m_fingers, touch.fingerId);
          OnPointerUp();
        }
        break;
    }
  }

  const float horizontal = engine::Input::GetAxisRaw("Horizontal");
  const float vertical = engine::Input::GetAxisRaw("Vertical");
  if (horizontal == 0.0f && vertical == 0.0f) {
    if (pointerDelta != glm::vec2(0.0f)) {
      delta = pointerDelta;
      if (horizontalOnly) delta.y = 0.0f;
      // Consumed once: without the reset, a finger that stops moving would go on sliding.
      pointerDelta = glm::vec2(0.0f);
    } else {
      delta = glm::vec2(0.0f);
    }
  } else {
    // Keys win over a drag. An axis at 1 slides 2 units per second, whatever the frame rate.
    delta = glm::vec2(horizontal, horizontalOnly ? 0.0f : vertical) * engine::Time::Get().deltaTime * 2.0f;
  }
}

}  // namespace Tolvek
