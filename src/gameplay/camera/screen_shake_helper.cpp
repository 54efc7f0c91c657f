/*
 * Keeps one noise component per camera view and shakes by raising the current one's amplitude,
 * then tweening it to zero. Awake subscribes to the brain, and an activated view selects the noise
 * that later Shake calls drive; before that, Shake does nothing. The preset overloads only look up
 * their row and pass it to the four-argument Shake, which holds the checks.
 */
#include "gameplay/camera/screen_shake_helper.h"

#include "data/game_datas.h"
#include "gameplay/flow/gameplay_services.h"
#include "platform/log/log.h"

namespace Tolvek {

// Copies the authored settings only. The view list, tween and subscription start empty, so the
// copy builds its own in Awake.
ScreenShakeHelper::ScreenShakeHelper(const ScreenShakeHelper& other)
    : engine::ComponentBase<ScreenShakeHelper>(other),
      m_noiseProfile(other.m_noiseProfile),
      m_masterGain(other.m_masterGain),
      m_brain(other.m_brain) {}

ShakeSettings ScreenShakeHelper::PresetSettings(ShakePreset preset) {
  switch (preset) {
    case ShakePreset::Light: return {0.5f, 0.5f, engine::Ease::InSine, 1.0f};
    case ShakePreset::Subtle: return {1.0f, 0.2f, engine::Ease::Unset, 3.0f};
    case ShakePreset::Hard: return {3.0f, 0.5f, engine::Ease::InOutSine, 3.0f};
    case ShakePreset::Explosion: return {5.0f, 2.0f, engine::Ease::OutSine, 0.05f};
  }
  return {};
}

void ScreenShakeHelper::Awake() {
  if (!m_brain) return;
  m_brainSubscription = m_brain->onCameraActivated.Subscribe(
      [this](engine::VirtualCamera* view, engine::VirtualCamera*) { OnCameraActivated(view); });
  // A view that went live before this shaker woke.
  if (engine::VirtualCamera* live = m_brain->activeView()) OnCameraActivated(live);
}

void ScreenShakeHelper::OnCameraActivated(engine::VirtualCamera* view) {
  if (!view) return;
  // Views whose objects were destroyed leave the list.
  std::erase_if(m_views, [](const ViewNoise& entry) { return !entry.view; });
  for (const ViewNoise& entry : m_views) {
    if (entry.view.get() == &view->node()) {
      m_currentNoise = entry.noise;
      return;
    }
  }
  engine::CameraNoise& noise = view->AddNoise();
  noise.profile = m_noiseProfile;
  m_currentNoise = &noise;
  m_views.push_back({&view->node(), &noise});
}

void ScreenShakeHelper::Shake(float gain, float duration, engine::Ease ease, float frequency) {
  // The player's reduced-motion setting: the camera never shakes.
  if (const GameDatas* datas = GameplayServices::Get().datas; datas && datas->reducedMotion()) return;
  const float effective = m_masterGain * gain;
  engine::CameraNoise* noise = m_currentNoise.get();
  if (!noise) return;
  // Compares with the amplitude as it stands now, not the gain the running shake began with. With
  // master gain 1, Hard starts at 3 and is at 1.5 halfway through its 0.5 s: Subtle (1) is dropped
  // then, Explosion (5) takes over.
  if (m_shakeTween.IsActive() && effective < noise->amplitudeGain) return;
  // Must come before the new values are written, since it zeroes the amplitude.
  CancelShake();
  noise->frequencyGain = frequency;
  noise->amplitudeGain = effective;
  // The tween's callbacks test this reference, so a noise destroyed mid-shake reads as 0 and is
  // not written.
  engine::Ref<engine::CameraNoise> target(noise);
  m_shakeTween = engine::tween::To([target] { return target ? target->amplitudeGain : 0.0f; },
                                   [target](float value) {
                                     if (target) target->amplitudeGain = value;
                                   },
                                   0.0f, duration)
                     .SetTarget(noise);
  if (ease != engine::Ease::Unset) m_shakeTween.SetEase(ease);
}

void ScreenShakeHelper::Shake(ShakePreset preset) {
  const ShakeSettings settings = PresetSettings(preset);
  Shake(settings.gain, settings.duration, settings.ease, settings.frequency);
}

void ScreenShakeHelper::Shake(ShakePreset preset, float overrideGain) {
  const ShakeSettings settings = PresetSettings(preset);
  Shake(overrideGain, settings.duration, settings.ease, settings.frequency);
}

void ScreenShakeHelper::CancelShake() {
  m_shakeTween.Kill();
  m_shakeTween = {};
  if (m_currentNoise) m_currentNoise->amplitudeGain = 0.0f;
}

}  // namespace Tolvek
