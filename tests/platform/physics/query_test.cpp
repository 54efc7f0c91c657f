// Ray casts, sphere casts, overlaps and closest points, with layer masks and triggers.
#include "physics_fixture.h"
#include "platform/mesh/primitives.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace physicstest;
using engine::QueryTriggerInteraction;

// Lays out a row of boxes along +Z before each test and sends rays, spheres and overlap queries at
// it, varying layer mask, trigger handling and length. The boxes differ in what filters see: one
// is a trigger, one is on layer 8, and one has a Rigidbody. The closest point test builds its own
// runtime and shapes instead of using the row. No frame is run anywhere here, so the queries must
// pick up new, moved and changed nodes by themselves.
class QueryTest : public PhysicsTest {
 protected:
  // Extents along Z, which the expected values rest on: Trigger 1.5 to 2.5, Near 4.5 to 5.5,
  // Hidden 6.5 to 7.5, Far 9 to 11. Moving a box or changing its size shifts the results of
  // several tests.
  void SetUp() override {
    world.SetGravity({0, 0, 0});
    CreateBox("Near", {0, 0, 5});
    CreateBox("Far", {0, 0, 10}, glm::vec3(2.0f), false);
    engine::Node* trigger = CreateBox("Trigger", {0, 0, 2}, glm::vec3(1.0f), false);
    trigger->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    engine::Node* hidden = CreateBox("Hidden", {0, 0, 7}, glm::vec3(1.0f), false);
    hidden->SetLayer(8);
  }
};

TEST_F(QueryTest, RaycastReportsTheClosestHitWithPointNormalAndDistance) {
  // The direction has length 2 on purpose: the distance must still come back in world units, 4.5
  // to Near's front face, and not as 2.25 multiples of the direction.
  const auto hit = world.Raycast({0, 0, 0}, {0, 0, 2}, engine::PhysicsWorld::kInfinity, engine::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node()->name(), "Near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit->point - glm::vec3(0, 0, 4.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, hit->collider->attachedRigidbody());
  // Near is the box built with a body, so this rules out the case where both sides of the previous
  // check are null.
  EXPECT_NE(hit->rigidbody, nullptr);
}

TEST_F(QueryTest, RaycastFollowsMasksTriggersAndDistance) {
  // Each row leaves one reason for its result. With length 1 the ray ends before Near's face at
  // 4.5. From z = 6 it starts behind Near, and with layer 8 masked it passes Hidden and reaches
  // Far. From z = 5 it starts in the middle of Near, so the next box, Hidden, is reported.
  struct Case {
    const char* name;
    glm::vec3 origin;
    float maxDistance;
    engine::LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
  } cases[] = {
      {"triggers hit by default", {0, 0, 0}, engine::PhysicsWorld::kInfinity, engine::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Trigger"},
      {"triggers ignored", {0, 0, 0}, engine::PhysicsWorld::kInfinity, engine::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Near"},
      {"too short", {0, 0, 0}, 1.0f, engine::kAllLayers, QueryTriggerInteraction::Ignore, nullptr},
      {"layer 8 only", {0, 0, 0}, engine::PhysicsWorld::kInfinity, engine::LayerBit(8), QueryTriggerInteraction::Collide, "Hidden"},
      {"layer 8 left out", {0, 0, 6}, engine::PhysicsWorld::kInfinity, ~engine::LayerBit(8), QueryTriggerInteraction::Ignore, "Far"},
      {"starting inside a collider skips it", {0, 0, 5}, engine::PhysicsWorld::kInfinity, engine::kAllLayers, QueryTriggerInteraction::Ignore, "Hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = world.Raycast(c.origin, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit);
    } else {
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->node()->name(), c.expected);
    }
  }
}

TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
  // Starting at z = -20 puts the whole row ahead of the ray; all layers plus Collide let Hidden
  // and Trigger in as well.
  const auto hits = world.RaycastAll({0, 0, -20}, {0, 0, 1}, engine::PhysicsWorld::kInfinity, engine::kAllLayers,
                                     QueryTriggerInteraction::Collide);
  std::vector<std::string> names;
  for (const auto& hit : hits) names.push_back(hit.node()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Near", "Hidden", "Far"}));
  // The entry distances are 21.5, 24.5, 26.5 and 29, so a strict comparison holds; the order of
  // equal distances is not covered.
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(QueryTest, SphereCastsHaveNoDistanceLimitAndSweepTheirRadius) {
  // A thin ray past the edges misses; a sphere of radius 0.8 clips the near box's edge.
  EXPECT_FALSE(world.Raycast({1.2f, 0, 0}, {0, 0, 1}, engine::PhysicsWorld::kInfinity, engine::LayerBit(0),
                             QueryTriggerInteraction::Ignore));
  // At x = 1.2 the sphere reaches in to x = 0.4, which overlaps Near's side at 0.5 by 0.1. The
  // reported point is on the box's edge, not on the sphere's path, hence x near 0.5.
  const auto hit = world.SphereCast({1.2f, 0, 0}, 0.8f, {0, 0, 1}, engine::PhysicsWorld::kInfinity, engine::LayerBit(0),
                                    QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node()->name(), "Near");
  EXPECT_NEAR(hit->point.x, 0.5f, 0.05f);

  CreateBox("Distant", {0, 0, 3000}, glm::vec3(10.0f), false);
  // The cast starts at z = 20, behind Far's back face at 11, so Distant is the only box ahead.
  const auto far = world.SphereCast({0, 0, 20}, 0.5f, {0, 0, 1});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->node()->name(), "Distant");
  // The distance is how far the sphere's centre travels: 3000 less half the box, the radius and
  // the start gives 2974.5.
  EXPECT_NEAR(far->distance, 3000.0f - 5.0f - 0.5f - 20.0f, 0.5f);
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesIt) {
  auto names = [](const std::vector<engine::Collider*>& list) {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(c->node().name());
    return out;
  };
  // The sphere spans z 1.3 to 5.7, which reaches Trigger and Near but stops short of Hidden at
  // 6.5. Comparing vectors also fixes the order of the results.
  EXPECT_EQ(names(world.OverlapSphere({0, 0, 3.5f}, 2.2f)), (std::vector<std::string>{"Near", "Trigger"}));
  EXPECT_EQ(names(world.OverlapSphere({0, 0, 3.5f}, 2.2f, engine::kAllLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Near"}));
  // Spanning z 3 to 4, this sphere fits in the gap between Trigger and Near.
  EXPECT_TRUE(world.OverlapSphere({0, 0, 3.5f}, 0.5f).empty());
  EXPECT_EQ(names(world.OverlapSphere({0, 0, 7}, 0.1f, engine::LayerBit(8))), (std::vector<std::string>{"Hidden"}));
}

TEST_F(QueryTest, QueriesSeeNodesMovedSinceTheLastStep) {
  // If the query still used the old place, the ray would stop at Near, since the mask and Ignore
  // remove Hidden and Trigger but not Near.
  scene.FindNode("Near")->SetPosition({0, 50, 0});
  const auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, engine::PhysicsWorld::kInfinity, engine::LayerBit(0),
                                 QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node()->name(), "Far");
  // A collider added this frame is found at once.
  CreateSphere("New", {0, 0, 1}, 0.25f, false);
  // The new sphere's front is at z = 0.75, ahead of Trigger's at 1.5, so it must win even with
  // triggers counted.
  EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1})->node()->name(), "New");
}

TEST(ClosestPoint, OfEachColliderKindFromInsideAndOutside) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Closest");
  engine::PhysicsWorld world(runtime);
  auto place = [&](const char* name, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    engine::Node* node = scene.CreateNode(name);
    node->SetPositionAndRotation(position, rotation);
    node->SetLocalScale(scale);
    return node;
  };
  const glm::quat none(1, 0, 0, 0);
  const glm::quat quarterY = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  auto* box = place("Box", {10, 0, 0}, quarterY, {2, 1, 1})->AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  // Only Y is scaled, by 3, yet the collider stays a sphere: its radius is 0.5 * 3 = 1.5 in every
  // direction, which the query along Z checks.
  auto* sphere = place("Sphere", {0, 10, 0}, none, {1, 3, 1})->AddComponent<engine::SphereCollider>(0.5f);
  // The height of 3 includes the round caps, so the core segment runs from y = -1 to 1 and the top
  // is at 1.5. Beside it, the closest point is 0.5 out from the axis at the query's own height.
  auto* capsule = place("Capsule", {0, 0, 10}, none, {1, 1, 1})->AddComponent<engine::CapsuleCollider>(0.5f, 3.0f, 1);
  auto cube = std::make_shared<engine::mesh::Mesh>(engine::mesh::MakeBox(glm::vec3(2.0f)));
  auto* hull = place("Hull", {-10, 0, 0}, none, {1, 1, 1})->AddComponent<engine::MeshCollider>(cube, true);
  // This uses the same cube as the hull to show the difference: a point inside the hull is
  // returned unchanged, while the triangle mesh has no inside and gives the nearest face. From y =
  // 0.5 the top is 0.5 away and the sides 1.
  auto* surface = place("Surface", {-20, 0, 0}, none, {1, 1, 1})->AddComponent<engine::MeshCollider>(cube, false);

  struct Case {
    const char* name;
    const engine::Collider* collider;
    glm::vec3 query;
    glm::vec3 expected;
  } cases[] = {
      // Scaled 2 along local X, turned a quarter about Y: 2 wide along world Z, 1 along world X.
      {"box, outside along Z", box, {10, 0, 5}, {10, 0, 1}},
      {"box, outside along X", box, {0, 0, 0}, {9.5f, 0, 0}},
      {"box, corner", box, {12, 3, -3}, {10.5f, 0.5f, -1}},
      {"box, inside", box, {10.2f, 0.1f, 0.5f}, {10.2f, 0.1f, 0.5f}},
      {"sphere takes the largest scale", sphere, {0, 10, 5}, {0, 10, 1.5f}},
      {"sphere, inside", sphere, {0, 11, 0}, {0, 11, 0}},
      {"capsule, beside", capsule, {3, 0.5f, 10}, {0.5f, 0.5f, 10}},
      {"capsule, above", capsule, {0, 5, 10}, {0, 1.5f, 10}},
      {"convex mesh, outside", hull, {-10, 5, 0}, {-10, 1, 0}},
      {"convex mesh, inside", hull, {-10.5f, 0.2f, 0.3f}, {-10.5f, 0.2f, 0.3f}},
      {"triangle mesh, inside gives its surface", surface, {-20, 0.5f, 0}, {-20, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 p = engine::PhysicsWorld::ClosestPoint(c.query, *c.collider);
    EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << p.x << " " << p.y << " " << p.z;
  }
}

}  // namespace
