// Easing of a tween's progress: the standard Penner curves, authored keyframe curves and custom
// functions, all mapping a progress t in [0, 1] to an eased value (0 at t = 0, 1 at t = 1; Back and
// Elastic overshoot in between).
#pragma once

#include "platform/tween/animation_curve.h"

#include <functional>
#include <memory>

namespace engine {

enum class Ease {
  Unset,  // resolved to the manager's default ease (OutQuad) when a tween is created
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The overshoot of the Back eases (about 10 % past the end).
inline constexpr float kDefaultBackOvershoot = 1.70158f;

// Eased value of `t` (not clamped: callers pass 0..1). `overshoot` only matters for the Back eases.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultBackOvershoot);

// Readable name ("InOutSine") for logs and tools.
const char* EaseName(Ease ease);

// What a tween uses as its ease: a named ease, an authored curve or a function. Cheap to copy.
class EaseFunction {
 public:
  EaseFunction() = default;
  EaseFunction(Ease ease, float overshoot = kDefaultBackOvershoot) : m_ease(ease), m_overshoot(overshoot) {}
  // The curve is sampled across its own key range: t = 0 reads the first key, t = 1 the last.
  explicit EaseFunction(AnimationCurve curve) : m_curve(std::make_shared<const AnimationCurve>(std::move(curve))) {}
  explicit EaseFunction(std::function<float(float)> function)
      : m_function(std::make_shared<const std::function<float(float)>>(std::move(function))) {}

  float Evaluate(float t) const;
  Ease ease() const { return m_ease; }
  bool isLinear() const { return m_ease == Ease::Linear && !m_curve && !m_function; }
  bool isUnset() const { return m_ease == Ease::Unset && !m_curve && !m_function; }

 private:
  Ease m_ease = Ease::Unset;
  float m_overshoot = kDefaultBackOvershoot;
  std::shared_ptr<const AnimationCurve> m_curve;
  std::shared_ptr<const std::function<float(float)>> m_function;
};

}  // namespace engine
