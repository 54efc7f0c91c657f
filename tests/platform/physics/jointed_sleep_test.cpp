// Bodies held together by joints (as a ragdoll's parts are) come to rest as one group: they freeze
// together, thaw together, and stay awake while any of them moves.
#include "platform/physics/joint.h"

#include "physics_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using physicstest::PhysicsTest;

class JointedSleepTest : public PhysicsTest {
 protected:
  // `count` bars 0.5 m long lying end to end along +x from `start`, each held to the one before
  // by a ball joint at their common end.
  std::vector<engine::Node*> LayChain(int count, const glm::vec3& start = {0.0f, 0.1f, 0.0f}, const std::string& name = "Link") {
    std::vector<engine::Node*> links;
    engine::Rigidbody* previous = nullptr;
    for (int i = 0; i < count; ++i) {
      engine::Node* node = scene.CreateNode(name + std::to_string(i));
      node->SetPosition(start + glm::vec3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
      node->AddComponent<engine::BoxCollider>(glm::vec3(0.5f, 0.2f, 0.2f));
      auto* body = node->AddComponent<engine::Rigidbody>();
      if (previous) {
        auto* joint = node->AddComponent<engine::ConeTwistJoint>();
        joint->connectedBody = previous;
        joint->anchor = {-0.25f, 0.0f, 0.0f};
        joint->axis = {1.0f, 0.0f, 0.0f};
      }
      previous = body;
      links.push_back(node);
    }
    return links;
  }
  static int Sleeping(const std::vector<engine::Node*>& nodes) {
    int n = 0;
    for (engine::Node* node : nodes) n += Body(node)->IsSleeping() ? 1 : 0;
    return n;
  }
  static std::vector<glm::vec3> Places(const std::vector<engine::Node*>& nodes) {
    std::vector<glm::vec3> places;
    for (engine::Node* node : nodes) places.push_back(node->position());
    return places;
  }
};

// Frozen, the chain is immovable for a slow touch: a ball rolling into its end stops against it
// and nothing of the chain wakes or moves (asleep the island way, the whole chain would wake).
TEST_F(JointedSleepTest, ARestingChainFreezesWholeAndASlowTouchLeavesItBe) {
  CreateFloor();
  const auto chain = LayChain(4);
  Simulate(3.0f);
  ASSERT_EQ(Sleeping(chain), 4);
  const auto rested = Places(chain);
  engine::Node* ball = CreateSphere("Ball", {-0.5f, 0.2f, 0.0f}, 0.2f);
  Body(ball)->SetVelocity({0.15f, 0.0f, 0.0f});
  bool touched = false;
  for (int i = 0; i < 90; ++i) {
    runtime.RunFrame(kStep);
    touched = touched || ball->position().x > -0.46f;
    ASSERT_EQ(Sleeping(chain), 4) << "frame " << i;
  }
  EXPECT_TRUE(touched) << "the ball reached the chain";
  EXPECT_EQ(Places(chain), rested);
}

// Whatever wakes one link wakes all of them (a frozen link would hold the others where they
// were), and left alone the chain freezes again.
TEST_F(JointedSleepTest, WhatWakesOneLinkWakesTheWholeChain) {
  struct Case {
    const char* name;
    std::function<void(const std::vector<engine::Node*>&)> wake;
  };
  const Case cases[] = {
      {"a fast ball hits its last link",
       [this](const std::vector<engine::Node*>& chain) {
         const glm::vec3 end = chain.back()->position();
         engine::Node* ball = CreateSphere("Ball", end + glm::vec3(0.0f, 0.0f, -0.6f), 0.15f);
         Body(ball)->SetVelocity({0.0f, 0.0f, 6.0f});
         for (int i = 0; i < 10; ++i) runtime.RunFrame(kStep);
       }},
      {"the program wakes its first link", [](const std::vector<engine::Node*>& chain) { Body(chain.front())->WakeUp(); }},
      {"an impulse on a middle link",
       [](const std::vector<engine::Node*>& chain) {
         Body(chain[1])->AddForce({0.0f, 2.0f, 0.0f}, engine::ForceMode::Impulse);
       }},
  };
  CreateFloor();
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chain = LayChain(4, {0.0f, 0.1f, z}, std::string(c.name) + " link");
    z += 4.0f;
    Simulate(3.0f);
    ASSERT_EQ(Sleeping(chain), 4);
    c.wake(chain);
    EXPECT_EQ(Sleeping(chain), 0);
    Simulate(4.0f);
    EXPECT_EQ(Sleeping(chain), 4) << "settled and froze again";
  }
}

// A block resting on a table holds a bar swinging below the table's edge: the block itself is
// still, but its group moves, so it must not freeze (frozen, it would be a fixed pivot, and the
// bar's swing would no longer move it).
TEST_F(JointedSleepTest, AGroupWithAMovingPartStaysAwake) {
  CreateFloor();
  CreateBox("Table", {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, false);
  engine::Node* block = CreateBox("Block", {0.8f, 1.2f, 0.0f}, glm::vec3(0.4f));
  Body(block)->SetMass(10.0f);
  engine::Node* bar = scene.CreateNode("Bar");
  bar->SetPosition({1.15f, 0.9f, 0.0f});
  bar->AddComponent<engine::CapsuleCollider>(0.05f, 0.6f, 1);
  engine::Rigidbody* barBody = bar->AddComponent<engine::Rigidbody>();
  barBody->SetAngularDrag(0.0f);
  auto* joint = bar->AddComponent<engine::ConeTwistJoint>();
  joint->connectedBody = Body(block);
  joint->anchor = {0.0f, 0.3f, 0.0f};
  joint->axis = {0.0f, 1.0f, 0.0f};
  joint->swingLimit1 = joint->swingLimit2 = 80.0f;
  Simulate(0.2f);
  barBody->SetVelocity({0.0f, 0.0f, 1.2f});
  float lowest = 1.0f, highest = -1.0f;
  for (int i = 0; i < 150; ++i) {
    runtime.RunFrame(kStep);
    ASSERT_FALSE(Body(block)->IsSleeping()) << "frame " << i;
    lowest = std::min(lowest, bar->position().z);
    highest = std::max(highest, bar->position().z);
  }
  EXPECT_GT(highest, 0.1f) << "the bar swung one way";
  EXPECT_LT(lowest, -0.1f) << "and the other";
  EXPECT_NEAR(block->position().y, 1.2f, 0.02f) << "the block stayed on the table";
}

}  // namespace
