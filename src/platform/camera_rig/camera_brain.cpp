#include "platform/camera_rig/camera_brain.h"

#include "platform/scene/node.h"
#include "platform/time/time.h"

#include <algorithm>

namespace engine {

CameraBrain::CameraBrain(const CameraBrain& other)
    : ComponentBase<CameraBrain>(other),
      defaultBlendSeconds(other.defaultBlendSeconds),
      blendEase(other.blendEase),
      ignoreTimeScale(other.ignoreTimeScale),
      fieldOfViewSink(other.fieldOfViewSink) {}

VirtualCamera* CameraBrain::ChooseLiveView() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* view : VirtualCamera::LiveViews()) {
    if (view->IsDestroyed() || !view->isActiveAndEnabled()) continue;
    if (!best || view->priority() > best->priority() ||
        (view->priority() == best->priority() && view->activationOrder() > best->activationOrder())) {
      best = view;
    }
  }
  return best;
}

void CameraBrain::LateUpdate() {
  const Time& time = Time::Get();
  ManualUpdate(ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
}

void CameraBrain::ManualUpdate(float seconds) {
  VirtualCamera* live = ChooseLiveView();
  VirtualCamera* current = m_active.get();
  bool changed = false;
  if (live && live != current) {
    changed = true;
    if (m_hasShown && defaultBlendSeconds > 0.0f) {
      // Blend from what is on screen now: the previous view while it lives, or (mid-blend) the
      // mixed pose, frozen.
      m_from = m_blending ? nullptr : current;
      m_fromState = m_state;
      m_blending = true;
      m_blendElapsed = 0.0f;
      m_blendDuration = defaultBlendSeconds;
    } else {
      m_blending = false;
      m_from = nullptr;
    }
    m_active = live;
    onCameraActivated.Raise(live, current);
    // A listener may have changed priorities or destroyed views; this frame shows what was chosen.
    live = m_active.get();
  }
  if (!live) {
    // Nothing to show: keep the last pose; the next view to appear is blended to from it.
    m_active = nullptr;
    m_blending = false;
    return;
  }

  const CameraState target = live->UpdateState(seconds);
  CameraState out = target;
  if (m_blending) {
    if (!changed) m_blendElapsed += seconds;
    VirtualCamera* from = m_from.get();
    if (from && from->isActiveAndEnabled()) m_fromState = from->UpdateState(seconds);
    const float progress = m_blendDuration > 0.0f ? std::min(1.0f, m_blendElapsed / m_blendDuration) : 1.0f;
    m_weight = blendEase.Evaluate(progress);
    out = BlendCameraStates(m_fromState, target, m_weight);
    if (progress >= 1.0f) {
      m_blending = false;
      m_from = nullptr;
      out = target;
    }
  }
  m_state = out;
  m_hasShown = true;
  node().SetPositionAndRotation(out.position, out.rotation);
  if (fieldOfViewSink) fieldOfViewSink(out.fieldOfView);
}

}  // namespace engine
