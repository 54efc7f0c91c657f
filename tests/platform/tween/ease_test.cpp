// Eases against values worked out separately from the published Penner formulas, and authored
// keyframe curves against hand-computed Hermite values.
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Ease;
using engine::Keyframe;

// Feeds times or progress values to the evaluators and compares each returned float with a
// constant. The first tests drive EvaluateEase from a table of rows and from a walk over the enum.
// The next ones build AnimationCurve objects from keys, in and out of time order, and sample them.
// The last test joins the two ideas: EaseFunction wraps a curve or a callable and is asked for
// progress between 0 and 1. The tests share just a constant table, so their order does not matter.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Worked out from the formulas (c1 = 1.70158 for Back, period 1/3 and 4/9 of the unit for
// Elastic and InOutElastic, n1 = 7.5625 and d1 = 2.75 for Bounce), not from our code.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.25f},         {Ease::Linear, 0.8f, 0.8f},
    {Ease::InSine, 0.25f, 0.076120f},     {Ease::InSine, 0.8f, 0.690983f},
    {Ease::OutSine, 0.25f, 0.382683f},    {Ease::OutSine, 0.8f, 0.951057f},
    {Ease::InOutSine, 0.25f, 0.146447f},  {Ease::InOutSine, 0.8f, 0.904508f},
    {Ease::InQuad, 0.25f, 0.062500f},     {Ease::InQuad, 0.8f, 0.640000f},
    {Ease::OutQuad, 0.25f, 0.437500f},    {Ease::OutQuad, 0.8f, 0.960000f},
    {Ease::InOutQuad, 0.25f, 0.125000f},  {Ease::InOutQuad, 0.8f, 0.920000f},
    {Ease::InCubic, 0.25f, 0.015625f},    {Ease::InCubic, 0.8f, 0.512000f},
    {Ease::OutCubic, 0.25f, 0.578125f},   {Ease::OutCubic, 0.8f, 0.992000f},
    {Ease::InOutCubic, 0.25f, 0.062500f}, {Ease::InOutCubic, 0.8f, 0.968000f},
    {Ease::InQuart, 0.25f, 0.003906f},    {Ease::InQuart, 0.8f, 0.409600f},
    {Ease::OutQuart, 0.25f, 0.683594f},   {Ease::OutQuart, 0.8f, 0.998400f},
    {Ease::InOutQuart, 0.25f, 0.031250f}, {Ease::InOutQuart, 0.8f, 0.987200f},
    {Ease::InQuint, 0.25f, 0.000977f},    {Ease::InQuint, 0.8f, 0.327680f},
    {Ease::OutQuint, 0.25f, 0.762695f},   {Ease::OutQuint, 0.8f, 0.999680f},
    {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InOutQuint, 0.8f, 0.994880f},
    {Ease::InExpo, 0.25f, 0.005524f},     {Ease::InExpo, 0.8f, 0.250000f},
    {Ease::OutExpo, 0.25f, 0.823223f},    {Ease::OutExpo, 0.8f, 0.996094f},
    {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InOutExpo, 0.8f, 0.992188f},
    {Ease::InCirc, 0.25f, 0.031754f},     {Ease::InCirc, 0.8f, 0.400000f},
    {Ease::OutCirc, 0.25f, 0.661438f},    {Ease::OutCirc, 0.8f, 0.979796f},
    {Ease::InOutCirc, 0.25f, 0.066987f},  {Ease::InOutCirc, 0.8f, 0.958258f},
    {Ease::InBack, 0.25f, -0.064137f},    {Ease::InBack, 0.8f, 0.294198f},
    {Ease::OutBack, 0.25f, 0.817410f},    {Ease::OutBack, 0.5f, 1.087697f},  // overshoots
    {Ease::InOutBack, 0.25f, -0.099682f}, {Ease::InOutBack, 0.8f, 1.092556f},
    {Ease::InElastic, 0.5f, -0.015625f},  {Ease::InElastic, 0.8f, -0.125000f},
    {Ease::OutElastic, 0.25f, 0.911612f}, {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.011969f}, {Ease::InOutElastic, 0.8f, 1.003906f},
    {Ease::InBounce, 0.25f, 0.027344f},   {Ease::InBounce, 0.8f, 0.697500f},
    {Ease::OutBounce, 0.25f, 0.472656f},  {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.117188f}, {Ease::InOutBounce, 0.8f, 0.886250f},
};

// The table is rounded to six decimals, which alone can cost 5e-7; the 2e-6 tolerance leaves the
// rest for float arithmetic. No overshoot is passed, so the Back rows also pin the default:
// OutBack at 0.5 is 1 - 2.70158 / 8 + 1.70158 / 4, about 1.0877.
TEST(EaseTest, MatchesPublishedFormulas) {
  for (const EaseCase& c : kEaseCases) {
    SCOPED_TRACE(testing::Message() << engine::EaseName(c.ease) << " at " << c.t);
    EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 2e-6f);
  }
}

// The ends need their own check because some formulas miss them: plain InExpo, 2^(10t - 10), gives
// about 0.00098 at t = 0, far outside the 1e-6 tolerance.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // The walk relies on consecutive enum values with Linear first and InOutBounce last; an ease
  // added after InOutBounce is not visited until this bound changes.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(engine::EaseName(ease));
    EXPECT_NEAR(engine::EvaluateEase(ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(engine::EvaluateEase(ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, BackOvershootIsAdjustable) {
  // OutBack at 0.5 with overshoot s: 1 - (s + 1) / 8 + s / 4.
  EXPECT_NEAR(engine::EvaluateEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
  // With s = 3 this is 1 - 4 / 8 + 3 / 4 = 1.25. With s = 0 above, the overshoot term vanishes and
  // the cubic 1 - 1 / 8 = 0.875 remains.
  EXPECT_NEAR(engine::EvaluateEase(Ease::OutBack, 0.5f, 3.0f), 1.25f, 1e-6f);
}

struct CurveCase {
  const char* name;
  float time;
  float expected;
};

// A Keyframe lists time, value, arriving slope and leaving slope. Slopes are per unit of time, so
// the Hermite terms multiply them by the segment length: slope 6 over 2 units enters as 12.
TEST(AnimationCurveTest, HermiteBetweenKeysAndFlatOutside) {
  // Keys (0, 0) and (2, 4) with slopes 0 leaving and 6 arriving, then (3, 4) flat.
  const AnimationCurve curve({{3.0f, 4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f, 0.0f}});
  // Segment [0, 2], s = t / 2: h01 * 4 + h11 * 2 * 6, with h01 = 3s^2 - 2s^3, h11 = s^3 - s^2.
  const CurveCase cases[] = {
      {"before the first key", -1.0f, 0.0f},
      {"on the first key", 0.0f, 0.0f},
      {"s = 0.5", 1.0f, 0.5f},      // 0.5 * 4 + (-0.125) * 12
      {"s = 0.25", 0.5f, 0.0625f},  // 0.15625 * 4 + (-0.046875) * 12
      {"on an inner key", 2.0f, 4.0f},
      {"flat segment", 2.5f, 4.0f},  // both slopes 0 and equal values
      {"after the last key", 10.0f, 4.0f},
  };
  // The keys go in as 3, 0, 2, so this fails unless the constructor sorts them. It stops the test
  // early, since a segment lookup on unsorted keys would make the later failures hard to read.
  ASSERT_EQ(curve.keys().front().time, 0.0f) << "keys must be kept in time order";
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f);
  }
}

TEST(AnimationCurveTest, SpecialShapes) {
  // A curve without keys has no value to hold and yields 0; a single key gives its value at any
  // time, here even before its own time of 1.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({{1.0f, 7.0f}}).Evaluate(0.3f), 7.0f);
  // The arguments are start time, start value, end time, end value: the slope is (5 - 1) / 2 = 2,
  // so time 0.5 gives 1 + 0.5 * 2 = 2.
  EXPECT_NEAR(AnimationCurve::Linear(0.0f, 1.0f, 2.0f, 5.0f).Evaluate(0.5f), 2.0f, 1e-6f);
  // Flat tangents: s = 0.25 gives h01 = 0.15625.
  EXPECT_NEAR(AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f).Evaluate(0.25f), 0.15625f, 1e-6f);
  // An infinite tangent holds the left value until the next key.
  const float inf = std::numeric_limits<float>::infinity();
  // Infinite slopes cannot go through the Hermite sum: inside the segment one slope weight is
  // positive and the other negative, so infinity minus infinity would give NaN. The step therefore
  // needs its own branch.
  const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, inf, 0.0f}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  // The hold ends exactly at the next key, which already returns its own value.
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndReplacesSameTime) {
  AnimationCurve curve;
  curve.AddKey({1.0f, 1.0f});
  curve.AddKey({0.0f, 0.0f});
  // AddKey returns the index where the key ended up: 1, because the key at time 0 was sorted in
  // front. The matching time overwrites value 1 with 2, so the length stays 2.
  EXPECT_EQ(curve.AddKey({1.0f, 2.0f}), 1);
  ASSERT_EQ(curve.length(), 2u);
  EXPECT_FLOAT_EQ(curve.keys()[1].value, 2.0f);
}

TEST(EaseFunctionTest, CurveIsSampledAcrossItsOwnKeyRange) {
  // A curve authored over 0..2 seconds: progress 0.5 reads time 1.
  const engine::EaseFunction ease(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f));
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  // The range need not start at 0 and the values are not normalised: progress 0.25 reads time 1 +
  // 0.25 * 2 = 1.5, where the line from 0 to 10 has reached 2.5.
  const engine::EaseFunction shifted(AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 10.0f));
  EXPECT_NEAR(shifted.Evaluate(0.25f), 2.5f, 1e-5f);
  const engine::EaseFunction custom([](float t) { return t * t * t; });
  EXPECT_NEAR(custom.Evaluate(0.5f), 0.125f, 1e-6f);
}

}  // namespace
