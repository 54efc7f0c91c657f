// Takes the animation events of a character's animator: footsteps ("PlayFootStepEffects": the
// "Footstep" sound and the footstep effect, at most one every 0.2 s of game time and only while
// "MovementSpeed" is at least 0.05), haptics ("PlayHaptic" with the haptic type as its int, through
// the global rate limit), and keyed callbacks ("OnEvent" with a key of `callbackKeys`, running
// the callback at the same position of `callbacks`).
#pragma once

#include "config/haptic_type.h"
#include "platform/animation/animator.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace Tolvek {

// What an authored event carries to choose a haptic.
struct HapticChooser {
  HapticType type = HapticType::LightImpact;
};

class AnimationEventCallback : public engine::ComponentBase<AnimationEventCallback>, public engine::AnimationEventReceiver {
 public:
  static constexpr float kFootstepInterval = 0.2f;
  static constexpr float kMinMovementSpeed = 0.05f;

  engine::Ref<engine::AudioSource> m_characterAudioSource{};  // not used: sounds go through Feedback
  engine::Ref<engine::ParticleSystem> m_footstepPS{};
  engine::Ref<engine::Animator> animator{};
  std::vector<std::string> callbackKeys{};
  std::vector<std::function<void()>> callbacks{};  // parallel to callbackKeys
  double m_lastFootStepTime = -std::numeric_limits<double>::infinity();

  void OnEvent(const std::string& key);
  void PlayFootStepEffects();
  void PlayHaptic(const HapticChooser& chooser) { PlayHaptic(chooser.type); }
  void PlayHaptic(HapticType type);
  bool CanPlayFootstep() const;

  void OnAnimationEvent(const engine::AnimationEvent& event) override;
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Tolvek
