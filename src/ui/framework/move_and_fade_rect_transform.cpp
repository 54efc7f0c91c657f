/*
 * Shows or hides a panel by driving a canvas group's alpha and a rectangle's anchored position,
 * each optional. A request cancels the running tweens, picks its target from two recorded
 * positions, then either writes the end values directly or starts new tweens. When both tweens
 * run, only the fade carries the end step, which switches the node off after a hide before it runs
 * the callback. Instant changes do not run the callback.
 */
#include "ui/framework/move_and_fade_rect_transform.h"

#include "platform/scene/node.h"

namespace Tolvek {

void MoveAndFadeRectTransform::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_canvasGroup);
  map.Remap(m_rectTfm);
}

engine::ui::RectTransform* MoveAndFadeRectTransform::rect() const {
  if (auto* tfm = m_rectTfm.get()) return tfm;
  return nodePtr() ? node().GetComponent<engine::ui::RectTransform>() : nullptr;
}

// With a shown position of (10, 20) and an offset of (0, -300), the hidden pose is (10, -280).
// Later changes to the offset or the layout do not alter a recorded pair.
const std::array<glm::vec2, 2>& MoveAndFadeRectTransform::poses() {
  if (!m_posesRecorded) {
    const glm::vec2 shown = rect() ? rect()->anchoredPosition() : glm::vec2(0.0f);
    m_posesArray = {shown, shown + m_HideOffset};
    m_posesRecorded = true;
  }
  return m_posesArray;
}

void MoveAndFadeRectTransform::SetVisible(bool visible, bool instant) {
  m_isVisible = visible;
  m_fadeTween.Kill();
  m_moveTween.Kill();
  m_fadeTween = {};
  m_moveTween = {};
  const glm::vec2 target = poses()[visible ? 0 : 1];
  engine::ui::RectTransform* tfm = rect();
  const bool moves = tfm && m_HideOffset != glm::vec2(0.0f);

  if (instant) {
    if (auto* group = m_canvasGroup.get()) group->SetAlpha(visible ? 1.0f : 0.0f);
    if (moves) tfm->SetAnchoredPosition(target);
    if (m_setActiveFalseWhenNotVisible) node().SetActive(visible);
    return;
  }

  if (visible && m_setActiveFalseWhenNotVisible) node().SetActive(true);
  engine::ui::CanvasGroup* group = m_canvasGroup.get();
  if (group) {
    engine::Ref<engine::ui::CanvasGroup> groupRef(group);
    // The lambdas hold a Ref, not the raw pointer, so a group destroyed during the fade is
    // skipped.
    m_fadeTween = engine::tween::To([groupRef] { return groupRef ? groupRef->alpha() : 0.0f; },
                                    [groupRef](float alpha) {
                                      if (groupRef) groupRef->SetAlpha(alpha);
                                    },
                                    visible ? 1.0f : 0.0f, m_duration)
                      .SetEase(engine::Ease::Linear)
                      .SetTarget(this)
                      .OnComplete([this] { OnFinish(); });
  }
  if (moves) {
    engine::Ref<engine::ui::RectTransform> rectRef(tfm);
    m_moveTween = engine::tween::To([rectRef] { return rectRef ? rectRef->anchoredPosition() : glm::vec2(0.0f); },
                                    [rectRef](glm::vec2 position) {
                                      if (rectRef) rectRef->SetAnchoredPosition(position);
                                    },
                                    target, m_duration)
                      .SetEase(m_easeType)
                      .SetTarget(this);
    // Without a group there is no fade to finish the change, so the move does it.
    if (!group) m_moveTween.OnComplete([this] { OnFinish(); });
  }
  // Nothing to animate: finish at once so that a hiding node still goes inactive.
  if (!group && !moves) OnFinish();
}

void MoveAndFadeRectTransform::OnFinish() {
  if (m_setActiveFalseWhenNotVisible && !m_isVisible) node().SetActive(false);
  if (onTweenFinishAction) onTweenFinishAction();
}

void MoveAndFadeRectTransform::OnDestroy() {
  // The end step captures `this`, so it must not outlive the component.
  m_fadeTween.Kill();
  m_moveTween.Kill();
}

}  // namespace Tolvek
