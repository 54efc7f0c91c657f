/*
 * Builds clips from tracks and timed events, and samples them. AddTrack and AddEvent return the
 * clip so that calls can be chained. Events are sorted as they are added, so no separate finishing
 * step is needed.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

namespace engine {

glm::vec4 AnimationTrack::Evaluate(float time) const {
  glm::vec4 value{0.0f};
  // Components without a curve stay 0: two curves fill only x and y.
  for (size_t i = 0; i < curves.size() && i < 4; ++i) value[static_cast<int>(i)] = curves[i].Evaluate(time);
  return value;
}

AnimationClip& AnimationClip::AddTrack(std::string property, std::vector<AnimationCurve> curves) {
  if (curves.size() > 4) curves.resize(4);
  m_tracks.push_back({std::move(property), std::move(curves)});
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter,
                                       float floatParameter, int intParameter) {
  AnimationEvent event{time, std::move(functionName), std::move(stringParameter), floatParameter, intParameter};
  // upper_bound places an event after those with an equal time, so ties keep the order in which
  // they were added.
  auto at = std::upper_bound(m_events.begin(), m_events.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  m_events.insert(at, std::move(event));
  return *this;
}

float AnimationClip::length() const {
  // Negative means no explicit length; 0 counts as one.
  if (m_length >= 0.0f) return m_length;
  float end = 0.0f;
  for (const auto& track : m_tracks) {
    for (const auto& curve : track.curves) end = std::max(end, curve.endTime());
  }
  for (const auto& event : m_events) end = std::max(end, event.time);
  return end;
}

}  // namespace engine
