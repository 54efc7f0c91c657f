// An authored keyframe curve: keys with time, value and in/out tangents, evaluated with cubic
// Hermite interpolation between neighbouring keys and held flat before the first and after the
// last key. An infinite tangent makes the segment a step (it holds the left key's value).
// Used as a tween ease (see ease.h) and wherever content authors a shape over time.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: a smooth S from (t0, v0) to (t1, v1).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 for an empty curve; the only key's value for a one-key curve.
  float Evaluate(float time) const;

  // Inserts a key and returns its index; a key at the same time as an existing one replaces it.
  int AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return m_keys; }
  std::size_t length() const { return m_keys.size(); }
  bool empty() const { return m_keys.empty(); }
  float startTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
  float endTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

 private:
  std::vector<Keyframe> m_keys;
};

}  // namespace engine
