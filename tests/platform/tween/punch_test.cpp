// Punches: a decaying oscillation that never passes the punch and ends exactly at the start.
#include "tween_fixture.h"

#include "platform/scene/node.h"

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <vector>

namespace {

// Steps punch tweens frame by frame and watches how far a node's scale, position or rotation
// strays from where it started. The first test runs a table of settings at a fine step and studies
// the recorded offsets; the others cover when the start value is read, rotation, and a chosen
// ease. A punch only moves when Frame or Play advances time, so each test creates the node and
// tween first and then steps.
class PunchTest : public tweentest::TweenFixture {};

struct PunchCase {
  const char* name;
  float punch;
  float duration;
  int vibrato;
  float elasticity;
};

TEST_F(PunchTest, OscillatesWithinThePunchAndReturnsToTheStart) {
  const PunchCase cases[] = {
      {"counter burst", 0.2f, 0.4f, 10, 1.0f},
      {"card bounce", 0.3f, 0.7f, 5, 0.5f},
      {"no vibration", 0.12f, 0.5f, 0, 0.3f},
      {"no back swing", 0.25f, 0.5f, 10, 0.0f},
  };
  // The samples must be dense enough to land near each turning point; the 0.98 factor below allows
  // for a peak that falls between two frames.
  constexpr float kStep = 1.0f / 240.0f;
  for (const PunchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = scene.CreateNode(c.name);
    node->SetLocalScale(glm::vec3(1.0f));
    engine::tween::PunchScale(node, glm::vec3(c.punch), c.duration, c.vibrato, c.elasticity);
    float highest = 0.0f;
    float lowest = 0.0f;
    std::vector<float> offsets;
    // The two extra frames carry time past the end whatever the rounding, so the exact comparison
    // after the loop sees a finished punch: 0.4 s needs about 96 steps.
    const int frames = static_cast<int>(std::ceil(c.duration / kStep)) + 2;
    for (int i = 0; i < frames; ++i) {
      Frame(kStep);
      const float offset = node->localScale().x - 1.0f;
      offsets.push_back(offset);
      highest = std::max(highest, offset);
      lowest = std::min(lowest, offset);
    }
    EXPECT_LE(highest, c.punch + 1e-5f);
    EXPECT_GE(highest, c.punch * 0.98f) << "the first swing reaches the punch";
    if (c.elasticity == 0.0f || c.vibrato == 0) {
      EXPECT_GE(lowest, -1e-6f) << "no swing past the start";
    } else {
      EXPECT_LT(lowest, -0.05f * c.punch) << "swings back past the start";
      // Elasticity scales the limit of the back swing: 0.3 with elasticity 0.5 may reach -0.15 at
      // most.
      EXPECT_GE(lowest, -c.punch * c.elasticity - 1e-5f);
    }
    EXPECT_EQ(node->localScale(), glm::vec3(1.0f)) << "exactly back at the start";

    // On each side, every turning point reaches less far than the one before.
    std::vector<float> peaks, troughs;
    // A turning point needs a neighbour on both sides, so the first and last samples are skipped.
    // The mixed strict and loose comparisons count a flat top once, and troughs are stored negated
    // so both lists hold distances.
    for (size_t i = 1; i + 1 < offsets.size(); ++i) {
      if (offsets[i] > offsets[i - 1] && offsets[i] >= offsets[i + 1]) peaks.push_back(offsets[i]);
      if (offsets[i] < offsets[i - 1] && offsets[i] <= offsets[i + 1]) troughs.push_back(-offsets[i]);
    }
    for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]) << "peak " << i;
    for (size_t i = 1; i < troughs.size(); ++i) EXPECT_LE(troughs[i], troughs[i - 1] + 1e-6f) << "trough " << i;
  }
}

TEST_F(PunchTest, StartsFromTheValueItFindsOnItsFirstStep) {
  auto* node = scene.CreateNode("n");
  engine::tween::PunchPosition(node, {0, 1, 0}, 0.5f, 6, 1.0f);
  // The punch must swing around (3, 0, 0); a start read at creation would bring the node back to
  // its old place.
  node->SetLocalPosition({3, 0, 0});  // moved after creation, before the first step
  Play(1.0f);
  EXPECT_EQ(node->localPosition(), glm::vec3(3, 0, 0));
}

TEST_F(PunchTest, RotationPunchTurnsWithinThePunchAndComesBack) {
  auto* node = scene.CreateNode("n");
  const glm::quat start = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  node->SetLocalRotation(start);
  engine::tween::PunchRotation(node, {0, 0, 20}, 0.5f, 8, 1.0f);
  float widest = 0.0f;
  for (int i = 0; i < 130; ++i) {
    Frame(1.0f / 240.0f);
    // The inverse removes the initial 30 degrees, leaving just the turn added by the punch. The
    // angle carries no direction, so swings to either side count towards the widest.
    const glm::quat delta = glm::inverse(start) * node->localRotation();
    widest = std::max(widest, glm::degrees(glm::angle(delta)));
  }
  EXPECT_LE(widest, 20.0f + 1e-2f);
  EXPECT_GE(widest, 19.5f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(node->localRotation(), start, 1e-6f)));
}

TEST_F(PunchTest, ChosenEaseShapesEverySwing) {
  auto* node = scene.CreateNode("n");
  // Two swings (out and home), each half the duration; Linear makes them straight lines.
  engine::tween::PunchPosition(node, {2, 0, 0}, 1.0f, 0, 1.0f).SetEase(engine::Ease::Linear);
  // A default frame is 0.25 s, half of the 0.5 s outward swing, so x is 1, then 2 at the turn,
  // then 1 halfway home.
  Frame();
  EXPECT_FLOAT_EQ(node->localPosition().x, 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(node->localPosition().x, 2.0f);
  Frame();
  EXPECT_FLOAT_EQ(node->localPosition().x, 1.0f);
}

}  // namespace
