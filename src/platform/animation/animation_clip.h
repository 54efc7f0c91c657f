// An animation clip: named property tracks (one curve per component, up to four) sampled over
// time, and animation events at clip times (footsteps, sounds). Clips are data: the Animator
// that plays them binds each property name to a setter, so one clip serves many objects.
#pragma once

#include "platform/tween/animation_curve.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;     // what the receivers dispatch on ("PlayFootStepEffects", "OnEvent")
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

struct AnimationTrack {
  std::string property;                // bound by name on the Animator ("scale", "alpha")
  std::vector<AnimationCurve> curves;  // 1 to 4 components
  glm::vec4 Evaluate(float time) const;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "Clip") : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }
  bool loop = false;

  AnimationClip& AddTrack(std::string property, std::vector<AnimationCurve> curves);
  AnimationClip& AddFloat(std::string property, AnimationCurve curve) { return AddTrack(std::move(property), {std::move(curve)}); }
  AnimationClip& AddEvent(float time, std::string functionName, std::string stringParameter = "",
                          float floatParameter = 0.0f, int intParameter = 0);
  // Length in seconds: the explicit one when set, else the last key or event time.
  float length() const;
  void SetLength(float seconds) { m_length = seconds; }

  const std::vector<AnimationTrack>& tracks() const { return m_tracks; }
  const std::vector<AnimationEvent>& events() const { return m_events; }  // sorted by time

 private:
  std::string m_name;
  std::vector<AnimationTrack> m_tracks;
  std::vector<AnimationEvent> m_events;
  float m_length = -1.0f;
};

}  // namespace engine
