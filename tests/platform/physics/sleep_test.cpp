// Resting bodies freeze, and thaw for whatever should move them: a hit, a push from the program, a
// kinematic body, a support that goes away.
#include "physics_fixture.h"

#include "platform/physics/bare_world.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace physicstest;

TEST_F(PhysicsTest, ARestingBoxFreezesAndAHitMovesIt) {
  CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  Simulate(1.5f);
  ASSERT_TRUE(Body(box)->IsSleeping());
  EXPECT_EQ(world.sleepingBodyCount(), 1u);

  // A ball thrown at its side carries it along rather than bouncing off an immovable box.
  engine::Node* ball = CreateSphere("Ball", {-3, 0.5f, 0}, 0.4f);
  Body(ball)->SetMass(5.0f);
  Body(ball)->SetVelocity({8, 0, 0});
  Simulate(0.6f);
  EXPECT_GT(box->position().x, 0.5f);
  EXPECT_GT(ball->position().x, -0.6f) << "the ball went on after the hit";
}

TEST_F(PhysicsTest, TheProgramWakesAndPushesAFrozenBody) {
  struct Case {
    const char* name;
    std::function<void(engine::Rigidbody&)> push;
  };
  const Case cases[] = {
      {"impulse", [](engine::Rigidbody& b) { b.AddForce({3, 0, 0}, engine::ForceMode::Impulse); }},
      {"velocity", [](engine::Rigidbody& b) { b.SetVelocity({3, 0, 0}); }},
      {"torque", [](engine::Rigidbody& b) { b.AddTorque({0, 30, 0}, engine::ForceMode::Acceleration); }},
      {"wake", [](engine::Rigidbody& b) { b.WakeUp(); }},
      {"mass", [](engine::Rigidbody& b) { b.SetMass(2.0f); }},
  };
  CreateFloor();
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* box = CreateBox(c.name, {x, 0.5f, 0});
    x += 3.0f;
    Simulate(1.5f);
    ASSERT_TRUE(Body(box)->IsSleeping());
    const glm::vec3 before = box->position();
    const glm::quat turn = box->rotation();
    c.push(*Body(box));
    EXPECT_FALSE(Body(box)->IsSleeping());
    runtime.RunFrame(kStep);
    if (std::string(c.name) == "impulse" || std::string(c.name) == "velocity") {
      EXPECT_GT(box->position().x, before.x + 0.02f);
    } else if (std::string(c.name) == "torque") {
      EXPECT_NE(box->rotation(), turn);
    }
    // Left alone, it settles and freezes again where it is.
    Simulate(2.0f);
    EXPECT_TRUE(Body(box)->IsSleeping());
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  }
}

TEST_F(PhysicsTest, AKinematicBodyPushesAFrozenOne) {
  CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  Simulate(1.5f);
  ASSERT_TRUE(Body(box)->IsSleeping());
  engine::Node* pusher = CreateBox("Pusher", {-2, 0.5f, 0});
  Body(pusher)->SetIsKinematic(true);
  for (int i = 0; i < 60; ++i) {
    pusher->Translate({2.0f * kStep, 0, 0});
    runtime.RunFrame(kStep);
  }
  EXPECT_GT(box->position().x, 0.8f);
}

// A box resting on a support, until the support goes: it must fall, whether it had frozen or had
// been put to sleep by the program, and whether the support was a body or static scenery.
TEST_F(PhysicsTest, WhatRestsOnASupportFallsWhenTheSupportGoes) {
  struct Case {
    const char* name;
    bool supportHasBody;
    bool putToSleep;  // Sleep() at once instead of resting until it freezes
  };
  const Case cases[] = {
      {"frozen on a body", true, false},
      {"frozen on scenery", false, false},
      {"asleep on a body", true, true},
      {"asleep on scenery", false, true},
  };
  CreateFloor();
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* support = CreateBox(std::string("Support ") + c.name, {x, 1.0f, 0}, {1, 2, 1}, c.supportHasBody);
    engine::Node* top = CreateBox(std::string("Top ") + c.name, {x, 2.5f, 0});
    x += 4.0f;
    if (c.putToSleep) {
      world.SyncTransforms();
      if (c.supportHasBody) Body(support)->Sleep();
      Body(top)->Sleep();
      runtime.RunFrame(kStep);
    } else {
      Simulate(2.0f);
    }
    ASSERT_TRUE(Body(top)->IsSleeping());
    ASSERT_NEAR(top->position().y, 2.5f, 0.02f);
    engine::Destroy(support);
    Simulate(1.0f);
    EXPECT_LT(top->position().y, 1.0f) << "it fell to the floor";
  }
}

// A lintel on two pillars: when one pillar goes, the lintel must come down on that side, though
// the rest of the frame had frozen (the other pillar and the lintel itself).
TEST_F(PhysicsTest, AFrozenFrameGivesWayWhenAPillarGoes) {
  CreateFloor();
  engine::Node* left = CreateBox("Left", {-1.0f, 1.0f, 0}, {0.4f, 2.0f, 0.4f});
  engine::Node* right = CreateBox("Right", {1.0f, 1.0f, 0}, {0.4f, 2.0f, 0.4f});
  engine::Node* lintel = CreateBox("Lintel", {0, 2.15f, 0}, {2.6f, 0.3f, 0.4f});
  Simulate(2.0f);
  ASSERT_EQ(world.sleepingBodyCount(), 3u);
  engine::Destroy(right);
  Simulate(2.0f);
  EXPECT_LT(lintel->position().y, 1.5f) << "the lintel fell";
  EXPECT_LT((lintel->rotation() * glm::vec3(1, 0, 0)).y, -0.1f) << "its right end is lower";
  (void)left;
}

TEST_F(PhysicsTest, ASettledStackFreezesWithoutSinkingOrCreeping) {
  CreateFloor();
  std::vector<engine::Node*> stack;
  for (int i = 0; i < 8; ++i) stack.push_back(CreateBox("Box" + std::to_string(i), {0, 0.5f + i, 0}));
  Simulate(4.0f);
  EXPECT_EQ(world.sleepingBodyCount(), stack.size());
  for (size_t i = 0; i < stack.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(stack[i]->position().y, 0.5f + static_cast<float>(i), 0.03f);
    EXPECT_NEAR(stack[i]->position().x, 0.0f, 0.01f);
  }
  // A box dropped on top wakes only what it needs to: the stack takes it and settles again.
  engine::Node* extra = CreateBox("Extra", {0, 10.0f, 0});
  Simulate(4.0f);
  EXPECT_NEAR(extra->position().y, 8.5f, 0.05f);
  EXPECT_EQ(world.sleepingBodyCount(), stack.size() + 1);
}

TEST(PhysicsSettingsSleep, WithoutFreezingRestingBodiesStillSleep) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Sleep");
  engine::PhysicsSettings settings;
  settings.freezeRestedBodies = false;
  engine::PhysicsWorld world(runtime, settings);
  std::vector<engine::BareBody> bodies(4);
  bodies[0] = GroundSlab();
  for (int i = 1; i < 4; ++i) bodies[i].position = {0.0f, static_cast<float>(i) - 0.5f, 0.0f};
  const auto nodes = engine::BuildBodies(scene, bodies);
  for (int i = 0; i < 180; ++i) runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(world.sleepingBodyCount(), 3u);
  EXPECT_NEAR(nodes[3]->position().y, 2.5f, 0.02f) << "top box in place";
  // Asleep the Bullet way: a touch wakes the whole stack at once.
  nodes[3]->GetComponent<engine::Rigidbody>()->WakeUp();
  runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(world.sleepingBodyCount(), 0u);
}

}  // namespace
