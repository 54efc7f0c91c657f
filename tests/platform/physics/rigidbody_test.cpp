// Bodies under gravity, kinematic switching, forces in every mode, sleeping and node sync.
#include "physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace physicstest;
using engine::ForceMode;

// Checks how bodies move under gravity, forces and direct changes to their nodes, mostly by
// stepping the fixture's runtime and comparing with hand-worked motion. Data flows both ways: a
// frame writes a dynamic body's motion to its node, and a node moved by the program carries its
// body along. Several checks read the velocity before any frame, so impulses, velocity changes and
// mode switches must show at once, while continuous forces need a step. Gravity is set to zero
// where only the applied push should count. The last test builds its own runtime to cover a body's
// life before, during and after a world.
TEST_F(PhysicsTest, ABoxFallsLandsOnTheFloorAndFallsAsleep) {
  CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 3, 0});
  Simulate(0.5f);
  // Half a second of free fall covers about 1.23 m, so the box should be near 1.77; the 0.1 is
  // slack for the step-by-step integration. It is an upper bound, so falling slightly further
  // passes.
  EXPECT_LT(box->position().y, 3.0f - 0.5f * 9.81f * 0.25f + 0.1f) << "falls under gravity";
  Simulate(3.0f);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->position().x, 0.0f, 0.01f);
  EXPECT_TRUE(Body(box)->IsSleeping());
  // The count is one although the floor lies still too: a collider without a Rigidbody does not
  // count as a sleeping body.
  EXPECT_EQ(world.sleepingBodyCount(), 1u);
}

TEST_F(PhysicsTest, KinematicBodiesHoldUntilSwitchedAndFollowTheirNode) {
  CreateFloor();
  engine::Node* box = CreateBox("Box", {0, 3, 0});
  auto* body = Body(box);
  body->SetIsKinematic(true);
  Simulate(0.5f);
  // Exact equality is intended: a kinematic body's node must not be rewritten, not even with
  // rounding.
  EXPECT_EQ(box->position(), glm::vec3(0, 3, 0));

  // Moved by the program, it stays where it was put.
  box->SetPosition({2, 4, 0});
  Simulate(0.2f);
  EXPECT_EQ(box->position(), glm::vec3(2, 4, 0));

  body->SetIsKinematic(false);
  Simulate(0.3f);
  EXPECT_LT(box->position().y, 3.8f);
  // Falling for 0.3 s gives about -2.9 m/s, so the limit of -1 mainly proves that gravity took
  // hold after the switch.
  EXPECT_LT(body->velocity().y, -1.0f);

  // Back to kinematic: frozen where it is, velocity gone.
  body->SetIsKinematic(true);
  const glm::vec3 frozen = box->position();
  // Read before the next frame: the switch itself has to clear the velocity.
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  Simulate(0.3f);
  EXPECT_EQ(box->position(), frozen);
}

TEST_F(PhysicsTest, AMovingKinematicBodyPushesDynamicOnes) {
  CreateFloor();
  engine::Node* pusher = CreateBox("Pusher", {-2, 0.5f, 0});
  Body(pusher)->SetIsKinematic(true);
  engine::Node* box = CreateBox("Box", {0, 0.5f, 0});
  for (int i = 0; i < 60; ++i) {
    // Sixty small moves add up to 2 m, which takes the pusher's right face from -1.5 to 0.5. A box
    // pushed ahead of it has its centre near 1.0, and the check at 0.8 leaves room for slight
    // overlap.
    pusher->Translate({2.0f * kStep, 0, 0});
    runtime.RunFrame(kStep);
  }
  EXPECT_GT(box->position().x, 0.8f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBodyAndChangedForTheWorld) {
  engine::Node* floating = CreateSphere("Floating", {0, 5, 0});
  Body(floating)->SetUseGravity(false);
  Body(floating)->SetVelocity({1, 0, 0});
  engine::Node* falling = CreateSphere("Falling", {5, 5, 0});
  Simulate(1.0f);
  EXPECT_NEAR(floating->position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(floating->position().x, 1.0f, 0.01f);
  EXPECT_NEAR(Body(falling)->velocity().y, -9.81f, 0.05f);

  world.SetGravity({0, 0, 0});
  // The speed gained so far must survive: removing gravity stops the acceleration, not the motion.
  const glm::vec3 v = Body(falling)->velocity();
  Simulate(0.5f);
  EXPECT_NEAR(Body(falling)->velocity().y, v.y, 1e-3f);
  Body(floating)->SetUseGravity(true);
  // Turning gravity back on must not add velocity by itself, and the world's gravity is zero at
  // this point.
  EXPECT_NEAR(Body(floating)->velocity().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
  world.SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    glm::vec3 push;
    // For Force, 120 / 2 / 60 = 1; for Acceleration the mass drops out, so 60 / 60 = 1. Impulse
    // divides by the mass but not by the step, 4 / 2 = 2, and VelocityChange uses neither.
    glm::vec3 velocityAfterOneStep;  // mass 2, one step of 1/60 s
  } cases[] = {
      {ForceMode::Force, {120, 0, 0}, {1, 0, 0}},           // F / m * dt
      {ForceMode::Acceleration, {60, 0, 0}, {1, 0, 0}},     // a * dt
      {ForceMode::Impulse, {0, 4, 0}, {0, 2, 0}},           // J / m
      {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}},    // dv
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Balls from earlier cases stay in the scene and keep moving, so each starts 3 m from the last
    // to avoid contact.
    engine::Node* node = CreateSphere("Ball" + std::to_string(index), {static_cast<float>(index) * 3.0f, 0, 0});
    ++index;
    auto* body = Body(node);
    body->SetMass(2.0f);
    body->AddForce(c.push, c.mode);
    runtime.RunFrame(kStep);
    const glm::vec3 v = body->velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocityAfterOneStep.z, 1e-4f);
    // Continuous forces last one step only.
    runtime.RunFrame(kStep);
    // A force that was not cleared would add its push again in the second frame, another 1 m/s in
    // the Force case.
    EXPECT_NEAR(glm::length(body->velocity() - v), 0.0f, 1e-4f);
  }
}

TEST_F(PhysicsTest, RelativeForcesUseTheNodesAxesAndOffCentreForcesSpin) {
  world.SetGravity({0, 0, 0});
  engine::Node* node = CreateBox("Box", {0, 0, 0});
  node->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* body = Body(node);
  body->AddRelativeForce({1, 0, 0}, ForceMode::VelocityChange);
  const glm::vec3 v = body->velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(v.z), 1.0f, 1e-5f);
  // The absolute value above accepts either sign along Z; this product settles it, as the velocity
  // must point along the node's own right axis.
  EXPECT_NEAR(glm::dot(v, node->right()), 1.0f, 1e-5f);

  engine::Node* spinner = CreateBox("Spinner", {5, 0, 0});
  // The position is in world space: x = 6 is 1 m to the right of the centre at 5 and outside the
  // box, whose face is at 5.5. The point need not touch the body.
  Body(spinner)->AddForceAtPosition({0, 0, 1}, {6, 0, 0}, ForceMode::Impulse);
  // Pushing +Z at the +X side turns the box about -Y (right-hand rule on r x F).
  EXPECT_LT(Body(spinner)->angularVelocity().y, -0.1f);
  // The lever arm adds spin but takes nothing from the linear push.
  EXPECT_GT(Body(spinner)->velocity().z, 0.9f);
}

TEST_F(PhysicsTest, ExplosionsPushAwayWithinTheirRadius) {
  world.SetGravity({0, 0, 0});
  engine::Node* near = CreateSphere("Near", {1, 0, 0});
  engine::Node* far = CreateSphere("Far", {10, 0, 0});
  for (engine::Node* n : {near, far}) Body(n)->AddExplosionForce(10.0f, {0, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse);
  // The push fades linearly with distance: at 1 m of a 5 m radius, 10 * 0.8 = 8. The distance is
  // taken to the ball's centre; measured to its surface at 0.5 it would give 9.
  EXPECT_NEAR(Body(near)->velocity().x, 10.0f * (1.0f - 1.0f / 5.0f), 1e-4f);
  EXPECT_EQ(Body(far)->velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForces) {
  engine::Node* node = CreateBox("Box", {0, 0, 0});
  Body(node)->SetIsKinematic(true);
  Body(node)->AddForce({0, 100, 0}, ForceMode::Impulse);
  Body(node)->SetVelocity({5, 0, 0});
  Simulate(0.2f);
  // There is no floor, so this also shows that gravity leaves the body alone, along with the
  // impulse and the set velocity.
  EXPECT_EQ(node->position(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, SleepingBodiesWakeOnForceAndASleepThresholdOfZeroNeverSleeps) {
  CreateFloor();
  engine::Node* sleeper = CreateBox("Sleeper", {0, 0.5f, 0});
  engine::Node* awake = CreateBox("Awake", {3, 0.5f, 0});
  Body(awake)->SetSleepThresholds(0.0f, 0.0f);
  Simulate(3.0f);
  EXPECT_TRUE(Body(sleeper)->IsSleeping());
  EXPECT_FALSE(Body(awake)->IsSleeping());

  Body(sleeper)->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  // No frame has run since the push, so AddForce itself must wake the body; otherwise the new
  // velocity could sit unused.
  EXPECT_FALSE(Body(sleeper)->IsSleeping());
  Simulate(0.1f);
  // At 3 m/s for 0.1 s, less the pull of gravity, the box rises about 0.25 m from 0.5, clear of
  // the 0.6 limit.
  EXPECT_GT(sleeper->position().y, 0.6f);

  Body(awake)->Sleep();
  Simulate(0.2f);
  EXPECT_FALSE(Body(awake)->IsSleeping()) << "a body that may never sleep cannot be put to sleep";
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
  world.SetGravity({0, 0, 0});
  engine::Node* node = CreateBox("Box", {0, 0, 0});
  Body(node)->SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
  // Pushing at a corner would lift the box and spin it if nothing were frozen, so both constraints
  // are put to work. Only the X part of the push may remain.
  Body(node)->AddForceAtPosition({1, 1, 0}, {0.5f, 0.5f, 0.5f}, ForceMode::Impulse);
  Simulate(0.5f);
  // The frozen values are compared exactly: no motion may leak in, however small.
  EXPECT_EQ(node->position().y, 0.0f);
  EXPECT_GT(node->position().x, 0.2f);
  EXPECT_EQ(node->rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(PhysicsTest, MovingADynamicBodysNodeTeleportsIt) {
  world.SetGravity({0, 0, 0});
  engine::Node* node = CreateSphere("Ball", {0, 0, 0});
  Body(node)->SetVelocity({1, 0, 0});
  Simulate(0.5f);
  node->SetPosition({10, 10, 10});
  Simulate(0.5f);
  // The velocity outlives the teleport: from 10, half a second at 1 m/s ends at 10.5.
  EXPECT_NEAR(node->position().x, 10.5f, 1e-3f);
  EXPECT_NEAR(node->position().y, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, BodiesOnChildNodesWriteWorldTransformsThroughTheirParent) {
  engine::Node* parent = scene.CreateNode("Parent");
  parent->SetPosition({5, 0, 0});
  parent->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  CreateFloor();
  engine::Node* child = parent->CreateChild("Child");
  // SetPosition and SetRotation take world values, so the child starts upright above the floor
  // despite its turned parent. Falling straight down in the world is a slanted path in the
  // parent's space; storing the result as a local position would miss x = 5.
  child->SetPosition({5, 2, 0});
  child->SetRotation(glm::quat(1, 0, 0, 0));
  child->AddComponent<engine::Rigidbody>();
  child->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  Simulate(2.5f);
  EXPECT_NEAR(child->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(child->position().x, 5.0f, 0.02f);
}

TEST_F(PhysicsTest, CompoundBodiesTurnAboutTheirVolumeCentre) {
  world.SetGravity({0, 0, 0});
  // A body whose only box sits 2 units off its node: spinning it must keep the box in place.
  engine::Node* node = scene.CreateNode("Offset");
  auto* body = node->AddComponent<engine::Rigidbody>();
  node->AddComponent<engine::BoxCollider>(glm::vec3(1.0f), glm::vec3(2, 0, 0));
  // The node is at the origin, so a centre at x = 2 can only come from the collider's offset.
  EXPECT_NEAR(glm::length(body->worldCenterOfMass() - glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
  body->SetAngularVelocity({0, 3, 0});
  Simulate(1.0f);
  const glm::vec3 centre = node->TransformPoint({2, 0, 0});
  // While the box spins in place, the node swings around it by about 3 radians. The node's own
  // position therefore changes, and the box's centre, taken back through the node, must not.
  EXPECT_NEAR(glm::length(centre - glm::vec3(2, 0, 0)), 0.0f, 1e-3f);

  // Two boxes on child nodes make one body: its mass centre is between them.
  engine::Node* pair = scene.CreateNode("Pair");
  // The body is on the parent and the boxes on its children, so colliders must find the Rigidbody
  // above them. Equal volumes put the centre halfway: (-1 + 3) / 2 = 1. The height of 10 keeps the
  // pair away from the first body.
  auto* pairBody = pair->AddComponent<engine::Rigidbody>();
  pair->CreateChild("A")->SetLocalPosition({-1, 10, 0});
  pair->CreateChild("B")->SetLocalPosition({3, 10, 0});
  pair->Find("A")->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  pair->Find("B")->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  EXPECT_NEAR(glm::length(pairBody->worldCenterOfMass() - glm::vec3(1, 10, 0)), 0.0f, 1e-5f);
}

}  // namespace

namespace {

// The body and collider exist before the world does, so its constructor has to gather them from
// the loaded scene. The inner scope then ends the world before the runtime and the node, and the
// calls that follow must work on a body that has no world.
TEST(PhysicsWorldLife, AWorldMadeAfterItsSceneTakesItsBodiesAndLetsGoWhenDestroyed) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Late");
  engine::Node* box = scene.CreateNode("Box");
  box->SetPosition({0, 5, 0});
  auto* body = box->AddComponent<engine::Rigidbody>();
  box->AddComponent<engine::BoxCollider>();
  {
    engine::PhysicsWorld world(runtime);
    EXPECT_EQ(world.bodyCount(), 1u);
    for (int i = 0; i < 30; ++i) runtime.RunFrame(1.0f / 60.0f);
    EXPECT_LT(box->position().y, 4.8f);
  }
  // Without a world the body is inert and nothing breaks.
  const glm::vec3 still = box->position();
  runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(box->position(), still);
  EXPECT_FALSE(body->IsSleeping());
  // With no world there is nothing to push, but the call must still return normally, and so must
  // destroying the node and running a frame afterwards.
  body->AddForce({0, 1, 0}, engine::ForceMode::Impulse);
  engine::Destroy(box);
  runtime.RunFrame(1.0f / 60.0f);
}

}  // namespace
