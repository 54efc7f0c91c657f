// The component on the real camera's node that shows the camera views: every frame (late, after
// the tweens) it picks the live view — the highest priority among enabled views, ties going to
// the most recently activated — and writes that view's pose to its own node. When the live view
// changes it raises `onCameraActivated(newView, previousView)` at once and blends from what it
// showed to the new view over `defaultBlendSeconds` with `blendEase`; the first view is cut to.
// Noise of the views is part of their pose, so a shake fades out with a blend away from it.
//
// The field of view is not applied to any renderer here: read `fieldOfView()` or set
// `fieldOfViewSink`, which receives it every frame a view is shown.
#pragma once

#include "platform/camera_rig/camera_state.h"
#include "platform/camera_rig/virtual_camera.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/tween/ease.h"

#include <functional>

namespace engine {

class CameraBrain final : public ComponentBase<CameraBrain> {
 public:
  CameraBrain() = default;
  // Copies the settings; listeners of the original stay with the original.
  CameraBrain(const CameraBrain& other);

  float defaultBlendSeconds = 0.5f;  // 0 cuts
  EaseFunction blendEase{Ease::InOutSine};
  bool ignoreTimeScale = false;  // blend and noise on real time
  std::function<void(float)> fieldOfViewSink;

  // (newView, previousView); previousView is nullptr for the first view or a destroyed one.
  Event<VirtualCamera*, VirtualCamera*> onCameraActivated;

  VirtualCamera* activeView() const { return m_active.get(); }
  bool IsBlending() const { return m_blending; }
  // Share of the live view in the output, 0..1 (1 when not blending).
  float blendWeight() const { return m_blending ? m_weight : 1.0f; }
  float fieldOfView() const { return m_state.fieldOfView; }
  const CameraState& state() const { return m_state; }

  // One update of `seconds`; LateUpdate runs it every frame.
  void ManualUpdate(float seconds);

  // The view a brain would show now (nullptr when there is none).
  static VirtualCamera* ChooseLiveView();

 protected:
  void LateUpdate() override;

 private:
  Ref<VirtualCamera> m_active;
  bool m_hasShown = false;
  bool m_blending = false;
  Ref<VirtualCamera> m_from;  // live source of the blend; empty: blend from m_fromState as frozen
  CameraState m_fromState;
  float m_blendElapsed = 0.0f;
  float m_blendDuration = 0.0f;
  float m_weight = 1.0f;
  CameraState m_state;
};

}  // namespace engine
