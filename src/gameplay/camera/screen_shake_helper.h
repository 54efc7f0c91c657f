// Shakes the live camera view: follows which view the rig's brain shows, gives each view a noise
// component with the shaker's profile, and animates that noise's amplitude from the shake's gain
// down to zero. A weaker shake never interrupts a stronger one that is still running.
// Place it under the camera director; the bombs find it there.
#pragma once

#include "platform/camera_rig/camera_brain.h"
#include "platform/camera_rig/camera_noise.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tolvek {

enum class ShakePreset : int32_t { Light = 0, Subtle = 1, Hard = 2, Explosion = 3 };

struct ShakeSettings {
  float gain = 1.0f;
  float duration = 1.0f;
  engine::Ease ease = engine::Ease::Unset;  // Unset: the animation default
  float frequency = 1.0f;
};

class ScreenShakeHelper : public engine::ComponentBase<ScreenShakeHelper> {
 public:
  ScreenShakeHelper() = default;
  ScreenShakeHelper(const ScreenShakeHelper& other);
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_brain); }

  engine::NoiseProfile m_noiseProfile = engine::NoiseProfile::Shake();
  float m_masterGain = 1.0f;
  engine::Ref<engine::CameraBrain> m_brain{};

  // The row of a preset (any other value: gain 1, duration 1, no ease, frequency 1).
  static ShakeSettings PresetSettings(ShakePreset preset);

  void Shake(float gain, float duration, engine::Ease ease, float frequency);
  void Shake(ShakePreset preset);
  void Shake(ShakePreset preset, float overrideGain);
  void CancelShake();

  // The view the brain made live (also called from the brain's notification).
  void OnCameraActivated(engine::VirtualCamera* view);

  engine::CameraNoise* currentNoise() const { return m_currentNoise.get(); }
  bool isShaking() const { return m_shakeTween.IsActive(); }

 protected:
  void Awake() override;
  void OnDestroy() override { m_brainSubscription.Reset(); }

 private:
  struct ViewNoise {
    engine::Ref<engine::Node> view;
    engine::Ref<engine::CameraNoise> noise;
  };
  std::vector<ViewNoise> m_views{};
  engine::Ref<engine::CameraNoise> m_currentNoise{};
  engine::Tween m_shakeTween{};
  engine::Subscription m_brainSubscription{};
};

}  // namespace Tolvek
