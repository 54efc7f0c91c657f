#include "platform/physics/joint.h"

#include "physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using physicstest::PhysicsTest;

class JointTest : public PhysicsTest {
 protected:
  // A kinematic block at `top` and a 0.2 x 1 x 0.2 bar hanging from its underside by `T`.
  template <class T>
  T* Hang(engine::Node*& anchor, engine::Node*& bar, const glm::vec3& top = {0.0f, 5.0f, 0.0f}) {
    anchor = CreateBox("Anchor", top, glm::vec3(0.4f));
    Body(anchor)->SetIsKinematic(true);
    bar = CreateBox("Bar", top - glm::vec3(0.0f, 0.7f, 0.0f), {0.2f, 1.0f, 0.2f});
    auto* joint = bar->AddComponent<T>();
    joint->connectedBody = Body(anchor);
    joint->anchor = {0.0f, 0.5f, 0.0f};  // the bar's top end
    return joint;
  }
  static float TopGap(engine::Node* anchor, engine::Node* bar) {
    const glm::vec3 barTop = bar->TransformPoint({0.0f, 0.5f, 0.0f});
    return glm::length(barTop - (anchor->position() - glm::vec3(0.0f, 0.2f, 0.0f)));
  }
};

TEST_F(JointTest, AHingeHoldsItsBarAndTurnsOnlyAboutItsAxisWithinTheLimits) {
  engine::Node *anchor, *bar;
  auto* hinge = Hang<engine::HingeJoint>(anchor, bar);
  hinge->axis = {0.0f, 0.0f, 1.0f};
  hinge->lowerLimit = -30.0f;
  hinge->upperLimit = 30.0f;
  Simulate(kStep);
  ASSERT_TRUE(hinge->isBuilt());
  // Push it sideways hard (about the hinge) and along z (which the hinge must refuse).
  Body(bar)->AddForceAtPosition({4.0f, 0.0f, 4.0f}, bar->TransformPoint({0.0f, -0.5f, 0.0f}), engine::ForceMode::Impulse);
  float widest = 0.0f, offAxis = 0.0f, gap = 0.0f;
  for (int i = 0; i < 180; ++i) {
    Simulate(kStep);
    const glm::vec3 down = bar->rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
    widest = std::max(widest, glm::degrees(std::atan2(std::abs(down.x), -down.y)));
    offAxis = std::max(offAxis, std::abs(down.z));
    gap = std::max(gap, TopGap(anchor, bar));
  }
  EXPECT_GT(widest, 20.0f);  // it did swing
  EXPECT_LT(widest, 36.0f);  // and the limit held (a little give under a hard push)
  EXPECT_LT(offAxis, 0.05f);
  EXPECT_LT(gap, 0.05f);
}

TEST_F(JointTest, AConeTwistChainHangsTogetherWithinItsCones) {
  engine::Node *anchor, *first;
  auto* top = Hang<engine::ConeTwistJoint>(anchor, first);
  top->swingLimit1 = top->swingLimit2 = 25.0f;
  engine::Node* second = CreateBox("Second", first->position() - glm::vec3(0.0f, 1.0f, 0.0f), {0.2f, 1.0f, 0.2f});
  auto* lower = second->AddComponent<engine::ConeTwistJoint>();
  lower->connectedBody = Body(first);
  lower->anchor = {0.0f, 0.5f, 0.0f};
  lower->swingLimit1 = lower->swingLimit2 = 25.0f;
  Simulate(kStep);
  Body(second)->AddForce({3.0f, 0.0f, 2.0f}, engine::ForceMode::Impulse);
  float firstSwing = 0.0f, relative = 0.0f, gap = 0.0f;
  for (int i = 0; i < 240; ++i) {
    Simulate(kStep);
    const glm::vec3 a = first->rotation() * glm::vec3(0, -1, 0), b = second->rotation() * glm::vec3(0, -1, 0);
    firstSwing = std::max(firstSwing, glm::degrees(std::acos(std::clamp(-a.y, -1.0f, 1.0f))));
    relative = std::max(relative, glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f))));
    gap = std::max(gap, glm::length(second->TransformPoint({0, 0.5f, 0}) - first->TransformPoint({0, -0.5f, 0})));
  }
  EXPECT_GT(firstSwing, 10.0f);
  EXPECT_LT(firstSwing, 35.0f);  // the cones give a little under the hit
  EXPECT_LT(relative, 35.0f);
  EXPECT_LT(gap, 0.06f);
}

TEST_F(JointTest, ComesDownWhileABodyIsAwayAndIsBuiltAgainWhenItReturns) {
  engine::Node *anchor, *bar;
  auto* joint = Hang<engine::ConeTwistJoint>(anchor, bar);
  // Both kinematic: nothing to hold yet.
  Body(bar)->SetIsKinematic(true);
  Simulate(kStep);
  EXPECT_FALSE(joint->isBuilt());
  Body(bar)->SetIsKinematic(false);
  Simulate(kStep);
  EXPECT_TRUE(joint->isBuilt());

  Body(anchor)->SetEnabled(false);
  Simulate(0.5f);
  EXPECT_FALSE(joint->isBuilt());
  EXPECT_LT(bar->position().y, 3.5f);  // let go, it fell

  Body(anchor)->SetEnabled(true);
  joint->CaptureRestPose();  // hold it where it is now
  Simulate(kStep);
  EXPECT_TRUE(joint->isBuilt());
  const float held = bar->position().y;
  Simulate(0.5f);
  EXPECT_NEAR(bar->position().y, held, 0.1f);

  // Destroying either side while built is safe, and the other carries on.
  engine::Destroy(anchor);
  Simulate(0.5f);
  EXPECT_LT(bar->position().y, held - 0.5f);
  engine::Destroy(bar);
  Simulate(kStep);
}

TEST_F(JointTest, JointedBodiesAtRestSleepTogetherAndWakeTogether) {
  CreateFloor();
  engine::Node* a = CreateBox("A", {0.0f, 0.1f, 0.0f}, {1.0f, 0.2f, 0.4f});
  engine::Node* b = CreateBox("B", {1.05f, 0.1f, 0.0f}, {1.0f, 0.2f, 0.4f});
  auto* joint = b->AddComponent<engine::HingeJoint>();
  joint->connectedBody = Body(a);
  joint->anchor = {-0.525f, 0.0f, 0.0f};
  joint->axis = {0.0f, 0.0f, 1.0f};
  joint->lowerLimit = -60.0f;
  joint->upperLimit = 60.0f;
  Simulate(4.0f);
  EXPECT_TRUE(Body(a)->IsSleeping());
  EXPECT_TRUE(Body(b)->IsSleeping());
  // Lifting one end drags the other along: the joint held through the sleep.
  Body(b)->AddForce({0.0f, 6.0f, 0.0f}, engine::ForceMode::VelocityChange);
  Simulate(0.2f);
  EXPECT_GT(b->position().y, 0.4f);
  EXPECT_LT(glm::length(b->TransformPoint({-0.525f, 0, 0}) - a->TransformPoint({0.525f, 0, 0})), 0.05f);
}

}  // namespace
