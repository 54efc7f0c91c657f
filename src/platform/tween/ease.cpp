/*
 * Computes eased progress from formulas, authored curves or custom functions.
 * EaseFunction::Evaluate is the entry point for a stored ease and falls through to EvaluateEase
 * when it holds neither a function nor a curve. The named eases are built mostly from mirrored
 * halves: an Out form is its In form turned around, and an InOut form joins the two at 0.5.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at height 1, with low points of 0, 0.75, 0.9375 and 0.984375. Because
// n1 is d1 squared, the first reaches exactly 1 at t = 1 / d1. The constants belong together:
// changing one opens a jump between arcs.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

float Power(float t, int n) {
  float result = 1.0f;
  for (int i = 0; i < n; ++i) result *= t;
  return result;
}

float InPower(float t, int n) { return Power(t, n); }
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 0.9375.
float InOutPower(float t, int n) {
  if (t < 0.5f) return Power(2.0f, n - 1) * Power(t, n);
  return 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
  switch (ease) {
    // An ease still unset at this point behaves as linear.
    case Ease::Unset:
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;

    case Ease::InQuad: return InPower(t, 2);
    case Ease::OutQuad: return OutPower(t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return InPower(t, 3);
    case Ease::OutCubic: return OutPower(t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return InPower(t, 4);
    case Ease::OutQuart: return OutPower(t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return InPower(t, 5);
    case Ease::OutQuint: return OutPower(t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);

    // The power alone gives about 0.001 at t = 0, so the ends of the Expo eases are pinned to
    // exactly 0 and 1.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

    // The clamp keeps the root real when rounding pushes t slightly past 1; a negative argument
    // would give NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                      : (std::sqrt(std::max(0.0f, 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f))) + 1.0f) / 2.0f;

    // The coefficients differ by 1, so the curve ends at 1 for any overshoot. With the default, t
    // = 0.5 gives about -0.088, a pull back below the start.
    case Ease::InBack: {
      const float c3 = overshoot + 1.0f;
      return c3 * t * t * t - overshoot * t * t;
    }
    // InBack mirrored: t = 0.5 gives about 1.088 with the default overshoot.
    case Ease::OutBack: {
      const float c3 = overshoot + 1.0f;
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + overshoot * u * u;
    }
    case Ease::InOutBack: {
      // Both branches give 0.5 at t = 0.5 whatever c2 is, so the halves join for any overshoot.
      const float c2 = overshoot * 1.525f;
      if (t < 0.5f) return (4.0f * t * t * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f;
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
    }

    // A sine inside a growing exponential, one full swing per 0.3 of t. The ends are pinned
    // because the formula leaves a small remainder at 0.
    case Ease::InElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      const float c4 = 2.0f * kPi / 3.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      const float c4 = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      const float c5 = 2.0f * kPi / 4.5f;
      // Shared by both halves. At t = 0.5 it is -1, which brings each branch to 0.5.
      const float s = std::sin((20.0f * t - 11.125f) * c5);
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                      : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
    }

    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half runs a full bounce at double speed and half height.
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only for a value that is not one of the enumerators.
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Unset: return "Unset";
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
  }
  return "?";
}

// A custom function wins over a curve, and a curve over the named ease. For a curve, t is
// stretched over its key range: keys from 2 to 6 put t = 0.25 at time 3.
float EaseFunction::Evaluate(float t) const {
  if (m_function) return (*m_function)(t);
  if (m_curve) {
    const float start = m_curve->startTime();
    return m_curve->Evaluate(start + t * (m_curve->endTime() - start));
  }
  return EvaluateEase(m_ease, t, m_overshoot);
}

}  // namespace engine
