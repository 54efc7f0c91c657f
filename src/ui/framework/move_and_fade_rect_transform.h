// The container mover every panel animates through: fades a canvas group (when set) and slides a
// rectangle (when the hide offset is not zero) between its shown position and the shown position
// plus `m_HideOffset`. The shown position is the anchored position found on first use.
//
// SetVisible stops the running animations first, so a new request always wins. With
// `m_setActiveFalseWhenNotVisible` the node is active exactly while visible (deactivated when a
// hide animation ends). Destroying the mover stops its animations.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <array>
#include <functional>

namespace Tolvek {

class MoveAndFadeRectTransform : public engine::ComponentBase<MoveAndFadeRectTransform> {
 public:
  // Run at the end of each animated change.
  std::function<void()> onTweenFinishAction;

  // Scene data.
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  engine::Ref<engine::ui::RectTransform> m_rectTfm;
  glm::vec2 m_HideOffset{0.0f};
  engine::Ease m_easeType = engine::Ease::OutQuad;
  float m_duration = 0.5f;
  bool m_setActiveFalseWhenNotVisible = false;

  void SetVisible(bool visible, bool instant);
  // Position index 1 is the visible one.
  void SetVisible(int posIndex, bool instant) { SetVisible(posIndex == 1, instant); }
  bool isVisible() const { return m_isVisible; }
  bool isAnimating() const { return m_fadeTween.IsActive() || m_moveTween.IsActive(); }
  // Shown (index 0) and hidden (index 1) anchored positions, recorded on first use.
  const std::array<glm::vec2, 2>& poses();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;

 private:
  void OnFinish();
  engine::ui::RectTransform* rect() const;

  engine::Tween m_fadeTween;
  engine::Tween m_moveTween;
  std::array<glm::vec2, 2> m_posesArray{};
  bool m_posesRecorded = false;
  bool m_isVisible = false;
};

}  // namespace Tolvek
