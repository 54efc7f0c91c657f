// Mesh colliders: convex hulls on bodies (cut pieces included) and static triangle meshes.
#include "physics_fixture.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/slicer.h"

#include <functional>

namespace {

using namespace physicstest;

// Drops bodies with different collider shapes onto a surface, steps whole frames with Simulate
// until they have settled, and compares their heights with values worked out from the shapes'
// sizes. A MeshCollider built with true acts as a convex hull on a Rigidbody; with false it serves
// as static triangle ground. The later tests change a scale or a parent's transform between two
// runs, so the second run passes if the collider was brought up to date during it. Where nothing
// falls, downward ray casts measure the top of the shape instead.
TEST_F(PhysicsTest, EachColliderKindRestsOnTheFloorAtItsSize) {
  CreateFloor();
  auto cube = std::make_shared<engine::mesh::Mesh>(engine::mesh::MakeBox({1, 1, 1}));
  struct Case {
    const char* name;
    std::function<void(engine::Node*)> add;
    // This is the shape's lowest local y, negated. The box off its centre spans y 0.5 to 1.5 above
    // its node, so the node ends at -0.5, below the floor's top. The lying capsule rests on its
    // radius, 0.3, and the upright one on half its full height, 1.0.
    float restingHeight;  // of the node's origin
  } cases[] = {
      {"box", [](engine::Node* n) { n->AddComponent<engine::BoxCollider>(glm::vec3(2, 0.5f, 1)); }, 0.25f},
      {"sphere", [](engine::Node* n) { n->AddComponent<engine::SphereCollider>(0.4f); }, 0.4f},
      {"upright capsule", [](engine::Node* n) { n->AddComponent<engine::CapsuleCollider>(0.3f, 2.0f, 1); }, 1.0f},
      {"lying capsule", [](engine::Node* n) { n->AddComponent<engine::CapsuleCollider>(0.3f, 2.0f, 0); }, 0.3f},
      {"box off its centre", [](engine::Node* n) { n->AddComponent<engine::BoxCollider>(glm::vec3(1), glm::vec3(0, 1, 0)); }, -0.5f},
      {"convex mesh", [&](engine::Node* n) { n->AddComponent<engine::MeshCollider>(cube, true); }, 0.5f},
  };
  std::vector<engine::Node*> nodes;
  float x = -10.0f;
  for (const auto& c : cases) {
    engine::Node* node = scene.CreateNode(c.name);
    node->SetPosition({x, 3, 0});
    // Six nodes 4 m apart run from x = -10 to 10: the widest shape is 2 m, so neighbours cannot
    // touch, and the floor reaches to 20 on either side.
    x += 4.0f;
    // Without frozen rotation the upright capsule could tip over and come to rest at its radius
    // instead of its half height.
    node->AddComponent<engine::Rigidbody>()->SetConstraints(engine::kFreezeRotation);
    c.add(node);
    nodes.push_back(node);
  }
  Simulate(3.0f);
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(nodes[i]->position().y, cases[i].restingHeight, 0.02f);
  }
}

TEST_F(PhysicsTest, AConvexMeshBoxRestsLikeABox) {
  CreateFloor();
  engine::Node* node = scene.CreateNode("MeshBox");
  node->SetPosition({0, 2, 0});
  node->AddComponent<engine::Rigidbody>();
  auto* collider = node->AddComponent<engine::MeshCollider>(
      std::make_shared<engine::mesh::Mesh>(engine::mesh::MakeBox({1, 1, 1})), true);
  Simulate(3.0f);
  EXPECT_NEAR(node->position().y, 0.5f, 0.01f);
  // A cube has eight corners, so the hull must hold each of them once, however many vertices the
  // mesh spends on its faces.
  EXPECT_EQ(collider->hullVertices().size(), 8u);
  EXPECT_NEAR(collider->volume(), 1.0, 1e-5);
}

TEST_F(PhysicsTest, ACutPieceTurnsAboutItsOwnCentreAndSettlesOnItsCut) {
  CreateFloor();
  const engine::mesh::Mesh column = engine::mesh::MakeBox({1, 4, 1});
  const auto pieces = engine::mesh::Slice(column, {{0, 1, 0}, {0.3f, 1, 0}});
  ASSERT_TRUE(pieces);
  auto upper = std::make_shared<engine::mesh::Mesh>(pieces->upper);
  engine::Node* node = scene.CreateNode("Upper");
  node->SetPosition({0, 0.5f, 0});
  auto* body = node->AddComponent<engine::Rigidbody>();
  node->AddComponent<engine::MeshCollider>(upper, true);
  const glm::vec3 centroid = glm::vec3(engine::mesh::VolumeCentroid(*upper));
  // The centroid is in mesh space and the body's centre in world space, hence TransformPoint. This
  // check comes before any frame, so the mass centre must be right as soon as the collider is
  // added.
  EXPECT_NEAR(glm::length(body->worldCenterOfMass() - node->TransformPoint(centroid)), 0.0f, 1e-4f);
  Simulate(4.0f);
  // Wherever it ended, its body and node agree on where the centre is, and it lies on the floor.
  EXPECT_NEAR(glm::length(body->worldCenterOfMass() - node->TransformPoint(centroid)), 0.0f, 1e-3f);
  // The test does not assume how the piece ends up turned: it takes every vertex to world space
  // and asks that the lowest one touches y = 0.
  float lowest = 1e9f;
  for (const auto& p : upper->positions) lowest = std::min(lowest, node->TransformPoint(p).y);
  EXPECT_NEAR(lowest, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, StaticTriangleMeshesCarryBodies) {
  engine::Node* ground = scene.CreateNode("Ground");
  ground->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::MeshCollider>(std::make_shared<engine::mesh::Mesh>(engine::mesh::MakeBox({20, 1, 20})), false);
  engine::Node* box = CreateBox("Box", {0, 2, 0});
  Simulate(3.0f);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  // At x = 3 the ray passes well clear of the box, which covers x from -0.5 to 0.5, and meets the
  // ground mesh itself.
  const auto hit = world.Raycast({3, 5, 3}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node(), ground);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, ScaledNodesScaleTheirColliders) {
  CreateFloor();
  engine::Node* node = CreateBox("Tall", {0, 5, 0});
  node->SetLocalScale({1, 3, 1});
  Simulate(3.0f);
  EXPECT_NEAR(node->position().y, 1.5f, 0.02f);
  // Growing it later rebuilds the shape.
  node->SetLocalScale({1, 1, 1});
  // The centre is still at 1.5 while the half height is back to 0.5, so the bottom hangs 1 m above
  // the floor. The resting body has to start moving again to reach 0.5.
  Simulate(2.0f);
  EXPECT_NEAR(node->position().y, 0.5f, 0.02f);
}

// A static collider follows its parent's moves and scaling (the sync only looks at nodes whose
// transform changed, ancestors included).
TEST_F(PhysicsTest, StaticCollidersFollowTheirParents) {
  engine::Node* holder = scene.CreateNode("Holder");
  engine::Node* shelf = holder->CreateChild("Shelf");
  shelf->AddComponent<engine::BoxCollider>(glm::vec3(2.0f, 0.2f, 2.0f));
  Simulate(0.1f);
  ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
  holder->SetLocalPosition({10, 1, 0});
  Simulate(0.1f);
  EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0})) << "it left";
  auto hit = world.Raycast({10, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The holder stands at y = 1 and the shelf is 0.2 thick, so its top is at 1 + 0.1.
  EXPECT_NEAR(hit->point.y, 1.1f, 1e-3f);
  holder->SetLocalScale({1, 5, 1});
  Simulate(0.1f);
  hit = world.Raycast({10, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The shelf sits at the holder's origin, so scaling leaves its centre at y = 1 and only thickens
  // it: 0.1 * 5 = 0.5 above the centre.
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f) << "the parent's scale reached the shape";
}

// A collider on a child of a body that moved and came to rest still takes a later scaling of an
// ancestor (the physics step left the child unread; its change must show all the same).
TEST_F(PhysicsTest, ABodysChildColliderTakesAnAncestorsScale) {
  CreateFloor();
  engine::Node* holder = scene.CreateNode("Holder");
  engine::Node* body = holder->CreateChild("Body");
  body->SetLocalPosition({0, 3, 0});
  body->AddComponent<engine::Rigidbody>();
  body->CreateChild("Shape")->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  Simulate(2.0f);
  ASSERT_NEAR(body->position().y, 0.5f, 0.02f);
  // The holder is at the origin, so doubling it also lifts the body from 0.5 to 1.0. If the box
  // kept its old size, it would drop back to 0.5 during the next run; staying at 1.0 shows that
  // the shape grew too.
  holder->SetLocalScale({2, 2, 2});
  Simulate(2.0f);
  EXPECT_NEAR(body->position().y, 1.0f, 0.03f) << "the box is twice as large and rests on the floor";
}

}  // namespace
