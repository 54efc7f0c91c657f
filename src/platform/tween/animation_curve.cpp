/*
 * Stores keyframes in time order and blends between the two keys around the requested time. The
 * constructor and AddKey both maintain that order, which the binary searches in AddKey and
 * Evaluate depend on.
 */
#include "platform/tween/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The stable sort keeps keys that share a time in the order given.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at one time have no slope, so 0 avoids a division by zero.
  const float slope = (t1 != t0) ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                             [](const Keyframe& k, float time) { return k.time < time; });
  if (it != m_keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = m_keys.insert(it, key);
  }
  return static_cast<int>(it - m_keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0.0f;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;

  // First key strictly after `time`; the segment is [right - 1, right].
  auto right = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  // For a time strictly between the first and last key, both neighbours exist.
  const Keyframe& k0 = *(right - 1);
  const Keyframe& k1 = *right;
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  // Tangents are slopes per unit of time, hence the factor dt below. EaseInOut(0, 0, 1, 1) at 0.25
  // gives h01 = 0.15625, which is the result.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
