/*
 * Moves a container between authored poses by tweening opacity, anchors, anchored position and
 * scale side by side. A valid index is stored first, running tweens are dropped, and the chosen
 * pose is either written directly or becomes the target of new tweens of equal length. Since the
 * index changes at the start, the visibility query answers for the destination while the motion is
 * still under way. Instant changes do not run the finish callback.
 */
#include "ui/framework/move_scale_fade_rect_tfm.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"

namespace Tolvek {

void MoveScaleFadeRectTfm::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_canvasGroup);
  map.Remap(m_rectTfm);
}

engine::ui::RectTransform* MoveScaleFadeRectTfm::rect() const {
  if (auto* tfm = m_rectTfm.get()) return tfm;
  return nodePtr() ? node().GetComponent<engine::ui::RectTransform>() : nullptr;
}

bool MoveScaleFadeRectTfm::isAnimating() const {
  return m_fadeTween.IsActive() || m_moveTween.IsActive() || m_scaleTween.IsActive() || m_anchorSequence.IsActive();
}

void MoveScaleFadeRectTfm::KillAll() {
  m_fadeTween.Kill();
  m_moveTween.Kill();
  m_scaleTween.Kill();
  m_anchorSequence.Kill();
  m_fadeTween = {};
  m_moveTween = {};
  m_scaleTween = {};
  m_anchorSequence = {};
}

void MoveScaleFadeRectTfm::SetNewPos(int _posIndex, bool _instant) {
  // Checked before anything is touched, so a bad index leaves the current animation running. With
  // three poses, 0 to 2 pass, while -1 and 3 are logged; an empty list rejects every index.
  if (_posIndex < 0 || _posIndex >= static_cast<int>(posesArray.size())) {
    engine::log::Error("MoveScaleFadeRectTfm on '{}': no pose {} (it has {})", node().name(), _posIndex,
                       posesArray.size());
    return;
  }
  m_currentIndex = _posIndex;
  KillAll();
  const SnapInfo snap = posesArray[static_cast<size_t>(_posIndex)];
  engine::ui::RectTransform* tfm = rect();
  engine::ui::CanvasGroup* group = m_canvasGroup.get();
  // The scale goes to the rectangle's node when there is one, otherwise to this component's own
  // node, so a pose can scale even without a rectangle.
  engine::Node* moved = tfm ? &tfm->node() : nodePtr();

  if (_instant) {
    if (group) group->SetAlpha(snap.alpha);
    if (tfm) {
      tfm->SetAnchors(snap.anchorMin, snap.anchorMax);
      tfm->SetAnchoredPosition(snap.anchoredPosition);
    }
    moved->SetLocalScale(glm::vec3(snap.scale));
    return;
  }

  if (group) {
    engine::Ref<engine::ui::CanvasGroup> groupRef(group);
    m_fadeTween = engine::tween::To([groupRef] { return groupRef ? groupRef->alpha() : 0.0f; },
                                    [groupRef](float alpha) {
                                      if (groupRef) groupRef->SetAlpha(alpha);
                                    },
                                    snap.alpha, m_duration)
                      .SetEase(engine::Ease::Linear)
                      .SetTarget(this)
                      .OnComplete([this] {
                        if (onTweenFinishAction) onTweenFinishAction();
                      });
  }
  if (tfm) {
    engine::Ref<engine::ui::RectTransform> rectRef(tfm);
    // The outer lambda captures by reference because it is used only within this call. The getters
    // and setters inside outlive the call, so they copy `rectRef` and `max`.
    auto anchorTween = [&](bool max) {
      return engine::tween::To([rectRef, max] {
                                 if (!rectRef) return glm::vec2(0.0f);
                                 return max ? rectRef->anchorMax() : rectRef->anchorMin();
                               },
                               [rectRef, max](glm::vec2 value) {
                                 if (!rectRef) return;
                                 if (max) {
                                   rectRef->SetAnchorMax(value);
                                 } else {
                                   rectRef->SetAnchorMin(value);
                                 }
                               },
                               max ? snap.anchorMax : snap.anchorMin, m_duration)
          .SetEase(m_easeType);
    };
    // Join runs the second anchor tween alongside the first, so both corners move together instead
    // of one after the other.
    m_anchorSequence = engine::tween::NewSequence().Append(anchorTween(false)).Join(anchorTween(true)).SetTarget(this);
    m_moveTween = engine::tween::To([rectRef] { return rectRef ? rectRef->anchoredPosition() : glm::vec2(0.0f); },
                                    [rectRef](glm::vec2 position) {
                                      if (rectRef) rectRef->SetAnchoredPosition(position);
                                    },
                                    snap.anchoredPosition, m_duration)
                      .SetEase(m_easeType)
                      .SetTarget(this);
  }
  m_scaleTween = engine::tween::Scale(moved, snap.scale, m_duration).SetEase(m_easeType);
  // The scale tween is created on every animated change, even without a rectangle, so it can stand
  // in for the fade as the carrier of the finish callback.
  if (!group) {
    m_scaleTween.OnComplete([this] {
      if (onTweenFinishAction) onTweenFinishAction();
    });
  }
}

}  // namespace Tolvek
