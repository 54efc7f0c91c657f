// A container mover with any number of poses: each snap info gives the opacity, both anchors,
// the anchored position and a uniform scale. SetNewPos goes to one of them at once or animated
// over `m_duration` (opacity linear, the rest with `m_easeType`). Pose 0 is the visible one.
//
// A new SetNewPos stops the running animations first, without their end step. The end step of
// an animated change (`onTweenFinishAction`) runs when the fade ends, or the move when there is
// no canvas group. An index outside the poses is logged and changes nothing. Destroying the mover
// stops its animations.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

struct SnapInfo {
  std::string stateName;
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  float scale = 1.0f;
  float alpha = 1.0f;
};

class MoveScaleFadeRectTfm : public engine::ComponentBase<MoveScaleFadeRectTfm> {
 public:
  std::function<void()> onTweenFinishAction;

  // Scene data.
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  engine::Ref<engine::ui::RectTransform> m_rectTfm;
  std::vector<SnapInfo> posesArray;
  engine::Ease m_easeType = engine::Ease::OutQuad;
  float m_duration = 0.5f;

  void SetNewPos(int _posIndex, bool _instant);
  bool IsVisible() const { return m_currentIndex == 0; }
  int currentIndex() const { return m_currentIndex; }
  bool isAnimating() const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override { KillAll(); }

 private:
  void KillAll();
  engine::ui::RectTransform* rect() const;

  engine::Tween m_fadeTween;
  engine::Tween m_moveTween;
  engine::Tween m_scaleTween;
  engine::Sequence m_anchorSequence;
  int m_currentIndex = 0;
};

}  // namespace Tolvek
