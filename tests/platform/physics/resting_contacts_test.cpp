// Resting contacts hold still: a small wall kept awake (no sleeping, no freezing) for ten minutes
// of simulated time must not creep, sink or drift, with contacts found afresh every step and with
// box contacts carried from step to step. (Without friction anchors this wall walks apart by tens
// of centimetres.)
#include "physics_fixture.h"

#include "platform/physics/bare_world.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RestingContacts, AStackKeptAwakeForTenMinutesMovesLessThanAMillimetre) {
  struct Case {
    const char* name;
    bool reuseBoxContacts;
  };
  const Case cases[] = {
      {"contacts found every step", false},
      {"box contacts carried along", true},
  };
  // Two bricks on the ground a centimetre apart, and a third laid across the joint.
  std::vector<engine::BareBody> bodies = {physicstest::GroundSlab()};
  const glm::vec3 brick{0.5f, 0.25f, 0.3f};
  for (int row = 0; row < 2; ++row) {
    const int count = row == 0 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      engine::BareBody body;
      body.halfExtents = brick * 0.5f;
      body.position = {(static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * (brick.x + 0.01f), brick.y * (static_cast<float>(row) + 0.5f), 0.0f};
      bodies.push_back(body);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PhysicsSettings settings;
    settings.reuseBoxContacts = c.reuseBoxContacts;
    settings.linearSleepThreshold = 0.0f;  // never asleep, never frozen: the contacts work all along
    settings.angularSleepThreshold = 0.0f;
    settings.workerThreads = 1;
    engine::BareWorld world(settings, bodies);
    // Settled first (the bricks start exactly touching and sink into their contact depth).
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    std::vector<glm::vec3> start;
    for (size_t b = 0; b < world.bodyCount(); ++b) start.push_back(world.position(b));
    float moved = 0.0f;
    for (int i = 0; i < 10 * 60 * 60; ++i) world.Step(1.0f / 60.0f);
    ASSERT_EQ(world.sleepingBodyCount(), 0u) << "the bricks must stay awake for the test to mean anything";
    for (size_t b = 0; b < world.bodyCount(); ++b) moved = std::max(moved, glm::length(world.position(b) - start[b]));
    EXPECT_LT(moved, 0.001f);
  }
}

}  // namespace
