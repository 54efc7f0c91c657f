// The engine's contact solver gives Bullet's results to the bit; resting box contacts, when reused,
// still hold a stack up and repeat bit for bit.
#include "physics_fixture.h"

#include "platform/physics/bare_world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace engine::physics_detail;

// A stack of boxes hit by a ball in a plain Bullet world with the given solver; the bits of every
// transform after `steps` steps.
std::vector<float> StackAfterHit(btSequentialImpulseConstraintSolver& solver, int steps) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  engine::PhysicsSettings settings;
  ApplySolverSettings(world, settings);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add = [&](btCollisionShape* shape, float mass, const btVector3& at, const btVector3& velocity) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setLinearVelocity(velocity);
    world.addRigidBody(bodies.back().get());
  };
  add(new btBoxShape(btVector3(10, 0.5f, 10)), 0.0f, btVector3(0, -0.5f, 0), btVector3(0, 0, 0));
  for (int i = 0; i < 6; ++i) add(new btBoxShape(btVector3(0.5f, 0.25f, 0.5f)), 1.0f, btVector3(0.05f * i, 0.25f + 0.5f * i, 0), btVector3(0, 0, 0));
  add(new btSphereShape(0.4f), 8.0f, btVector3(-4, 1.5f, 0), btVector3(9, 0, 0));
  for (int i = 0; i < steps; ++i) world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
  std::vector<float> bits;
  for (const auto& body : bodies) {
    const btTransform& t = body->getWorldTransform();
    for (int k = 0; k < 3; ++k) bits.push_back(t.getOrigin()[k]);
    const btQuaternion q = t.getRotation();
    for (int k = 0; k < 4; ++k) bits.push_back(q[k]);
  }
  for (const auto& body : bodies) world.removeRigidBody(body.get());
  return bits;
}

TEST(ContactSolver, GivesBulletsOwnResultsToTheBit) {
  btSequentialImpulseConstraintSolver bullet;
  ContactSolver ours;
  for (int steps : {1, 30, 150}) {
    SCOPED_TRACE(steps);
    const std::vector<float> expected = StackAfterHit(bullet, steps);
    const std::vector<float> actual = StackAfterHit(ours, steps);
    ASSERT_EQ(expected.size(), actual.size());
    EXPECT_EQ(std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)), 0);
  }
  // The ball really hit the stack: the run is not trivially the same.
  const std::vector<float> before = StackAfterHit(bullet, 1), after = StackAfterHit(bullet, 150);
  EXPECT_GT(std::abs(after[7 * 3 + 0] - before[7 * 3 + 0]), 0.1f) << "a box of the stack moved";
}

// A stack of boxes built in a world that reuses resting box contacts, then hit by a ball.
struct ReuseRun {
  float standingTop = 0.0f;  // top box height after standing 3 s
  size_t sleeping = 0;
  uint64_t hash = 0;         // after the hit
  float scattered = 0.0f;    // farthest a box went sideways after the hit
};

ReuseRun StackWithReusedContacts() {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Reuse");
  engine::PhysicsSettings settings;
  settings.reuseBoxContacts = true;
  engine::PhysicsWorld world(runtime, settings);
  std::vector<engine::BareBody> bodies{physicstest::GroundSlab()};
  for (int i = 0; i < 8; ++i) {
    engine::BareBody box;
    box.halfExtents = {0.5f, 0.25f, 0.5f};
    box.position = {0.0f, 0.25f + 0.5f * static_cast<float>(i), 0.0f};
    bodies.push_back(box);
  }
  const auto nodes = engine::BuildBodies(scene, bodies);
  ReuseRun run;
  for (int i = 0; i < 180; ++i) runtime.RunFrame(1.0f / 60.0f);
  run.standingTop = nodes.back()->position().y;
  run.sleeping = world.sleepingBodyCount();
  engine::BareBody ball;
  ball.shape = engine::BareBody::Shape::Sphere;
  ball.radius = 0.4f;
  ball.mass = 10.0f;
  ball.position = {-4.0f, 3.5f, 0.0f};
  ball.velocity = {12.0f, 0.0f, 0.0f};
  engine::BuildBodies(scene, {ball});
  for (int i = 0; i < 120; ++i) runtime.RunFrame(1.0f / 60.0f);
  run.hash = engine::HashTransforms(nodes);
  for (const engine::Node* node : nodes) run.scattered = std::max(run.scattered, std::abs(node->position().x));
  return run;
}

TEST(ReusedBoxContacts, HoldAStackUpAndRepeatBitForBit) {
  const ReuseRun first = StackWithReusedContacts();
  EXPECT_NEAR(first.standingTop, 3.75f, 0.03f) << "the stack neither sank nor fell";
  EXPECT_EQ(first.sleeping, 8u);
  EXPECT_GT(first.scattered, 1.0f) << "the ball knocked boxes off";
  const ReuseRun second = StackWithReusedContacts();
  EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
