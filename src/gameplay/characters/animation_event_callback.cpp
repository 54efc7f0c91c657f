/*
 * Routes animation events by function name to footstep effects, keyed callbacks or haptics. Events
 * with another name are ignored, as are those arriving while the component is inactive or
 * disabled.
 */
#include "gameplay/characters/animation_event_callback.h"

#include "audio/feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"

namespace Tolvek {

void AnimationEventCallback::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_characterAudioSource);
  map.Remap(m_footstepPS);
  map.Remap(animator);
}

void AnimationEventCallback::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (!isActiveAndEnabled()) return;
  if (event.functionName == "PlayFootStepEffects") {
    PlayFootStepEffects();
  } else if (event.functionName == "OnEvent") {
    OnEvent(event.stringParameter);
  } else if (event.functionName == "PlayHaptic") {
    PlayHaptic(static_cast<HapticType>(event.intParameter));
  }
}

void AnimationEventCallback::OnEvent(const std::string& key) {
  for (size_t i = 0; i < callbackKeys.size(); ++i) {
    if (callbackKeys[i] != key) continue;
    // The first matching key ends the search, so a later duplicate never runs. A key without a
    // callback at its position, or with an empty one, does nothing.
    if (i < callbacks.size() && callbacks[i]) callbacks[i]();
    return;
  }
}

bool AnimationEventCallback::CanPlayFootstep() const {
  const engine::Animator* a = animator.get();
  if (!a || a->GetFloat("MovementSpeed") < kMinMovementSpeed) return false;
  // The last step time starts at minus infinity, so the first footstep passes whatever the clock
  // reads. The gap must exceed the interval, not just equal it.
  return engine::Time::Get().time - m_lastFootStepTime > kFootstepInterval;
}

void AnimationEventCallback::PlayFootStepEffects() {
  if (!CanPlayFootstep()) return;
  m_lastFootStepTime = engine::Time::Get().time;
  Feedback::PlayNamedSound("Footstep");
  if (engine::ParticleSystem* effect = m_footstepPS.get()) effect->Play(true);
}

void AnimationEventCallback::PlayHaptic(HapticType type) { Feedback::PlayGlobalHaptic(type, false); }

}  // namespace Tolvek
