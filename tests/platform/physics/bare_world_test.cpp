// The bare world is the yardstick for the scene world's physics cost, so it must hold the same
// bodies: a hull dropped in each comes to rest in the same place.
#include "physics_fixture.h"

#include "platform/physics/bare_world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kSteps = 180;

// A wedge (right triangular prism) around its centre of mass, dropped tilted so that it must
// roll onto a slanted face to settle: a box of its bounds would rest elsewhere.
std::vector<engine::BareBody> WedgeOnGround() {
  const engine::BareBody ground = physicstest::GroundSlab();
  engine::BareBody wedge;
  wedge.shape = engine::BareBody::Shape::Hull;
  const glm::vec3 centroid{1.0f / 3.0f, 1.0f / 3.0f, 0.0f};
  for (float z : {-0.5f, 0.5f}) {
    for (glm::vec3 corner : {glm::vec3(0, 0, z), glm::vec3(1, 0, z), glm::vec3(0, 1, z)}) wedge.hullPoints.push_back(corner - centroid);
  }
  wedge.position = {0.0f, 1.5f, 0.0f};
  wedge.rotation = glm::angleAxis(glm::radians(100.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  return {ground, wedge};
}

TEST(BareWorld, AHullRestsWhereTheSceneWorldRestsIt) {
  const auto bodies = WedgeOnGround();
  engine::BareWorld bare(engine::PhysicsSettings{}, bodies);
  for (int i = 0; i < kSteps; ++i) bare.Step(1.0f / 60.0f);

  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wedge");
  engine::PhysicsWorld world(runtime);
  const auto nodes = engine::BuildBodies(scene, bodies);
  for (int i = 0; i < kSteps; ++i) runtime.RunFrame(1.0f / 60.0f);

  const glm::vec3 centre = nodes[1]->GetComponent<engine::Rigidbody>()->worldCenterOfMass();
  // The two worlds order their contacts differently, so the slide along the prism's axis may
  // differ by a little; a different shape would land tens of centimetres away.
  EXPECT_NEAR(bare.position(1).x, centre.x, 0.02f);
  EXPECT_NEAR(bare.position(1).y, centre.y, 0.005f);
  EXPECT_NEAR(bare.position(1).z, centre.z, 0.02f);
  EXPECT_GT(std::abs(glm::dot(bare.rotation(1), nodes[1]->rotation())), 0.999f);
  // It lies on a face: its centre of mass is a third of a leg or less above the ground.
  EXPECT_LT(bare.position(1).y, 0.5f);
  EXPECT_EQ(bare.sleepingBodyCount(), 1u);
}

}  // namespace

namespace {

// A copy of a live world taken mid-collapse plays on exactly as the world does: the same
// transforms to the bit, and the same bodies asleep at the end. The scene has what a naive copy
// would lose: bricks asleep and frozen, spinning bodies, a trigger with a listener, and a body on a
// layer that passes through the bricks.
TEST(BareWorld, ACopyOfALiveWorldPlaysTheSameCollapse) {
  engine::BrickWallDesc desc;
  desc.columns = 10;
  desc.rows = 6;
  desc.ballMass = 60.0f;
  desc.ballSpeed = 12.0f;
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wall");
  engine::PhysicsWorld world(runtime);
  const auto nodes = engine::BuildBodies(scene, engine::BrickWall(desc));
  engine::Node* zone = scene.CreateNode("Zone");
  zone->SetPosition({0.0f, 0.5f, 1.0f});
  zone->AddComponent<engine::BoxCollider>(glm::vec3(3.0f, 1.0f, 1.0f))->SetIsTrigger(true);
  zone->AddComponent<physicstest::ContactRecorder>();
  constexpr int kGhostLayer = 9;
  world.SetLayerCollision(0, kGhostLayer, false);
  world.SetLayerCollision(kGhostLayer, kGhostLayer, false);
  engine::Node* ghost = scene.CreateNode("Ghost");
  ghost->SetLayer(kGhostLayer);
  ghost->SetPosition({0.2f, 4.0f, 0.0f});
  ghost->AddComponent<engine::Rigidbody>()->SetAngularVelocity({0.0f, 0.0f, 6.0f});
  ghost->AddComponent<engine::BoxCollider>(glm::vec3(0.4f));
  for (int i = 0; i < 40; ++i) runtime.RunFrame(1.0f / 60.0f);  // the ball is in the wall
  engine::BareWorld copy(world);
  const std::vector<engine::Rigidbody*> bodies = copy.sourceBodies();
  ASSERT_EQ(bodies.size(), nodes.size());  // the bricks, the ball and the ghost
  for (int i = 0; i < 300; ++i) {
    runtime.RunFrame(1.0f / 60.0f);
    copy.Step(1.0f / 60.0f);
    size_t parted = bodies.size();
    for (size_t b = 0; b < bodies.size() && parted == bodies.size(); ++b) {
      // (Positions to the bit: any difference in a turn shows in them within a step or two.)
      if (bodies[b]->worldCenterOfMass() != copy.position(b)) parted = b;
    }
    ASSERT_EQ(parted, bodies.size()) << "body " << parted << " (" << bodies[parted]->node().name() << ") parts at step " << i;
  }
  std::vector<bool> asleep;
  for (engine::Rigidbody* body : bodies) asleep.push_back(body->IsSleeping());
  EXPECT_EQ(copy.DynamicAsleep(), asleep);
  // The collapse happened and mostly settled; the ghost fell through everything.
  EXPECT_GT(copy.sleepingBodyCount(), bodies.size() / 2);
  EXPECT_LT(ghost->position().y, -10.0f);
}

}  // namespace
