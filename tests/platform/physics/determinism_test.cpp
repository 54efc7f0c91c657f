// The same scene simulated twice in fresh worlds gives bit-identical transforms. The expected
// hash pins the result (the trigonometry comes from src/platform/libm/, so it is the same with
// any C library): when a change alters the simulation on purpose, the failure prints the new value
// to store.
#include "platform/physics/bare_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/runtime.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

constexpr int kSteps = 240;

engine::BrickWallDesc SmallWall() {
  engine::BrickWallDesc desc;
  desc.columns = 12;
  desc.rows = 8;
  desc.ballMass = 60.0f;
  desc.ballSpeed = 12.0f;
  return desc;
}

uint64_t SimulateSceneWall(int threads = 0) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wall");
  engine::PhysicsSettings settings;
  settings.workerThreads = threads;
  engine::PhysicsWorld world(runtime, settings);
  const auto nodes = engine::BuildBodies(scene, engine::BrickWall(SmallWall()));
  for (int i = 0; i < kSteps; ++i) runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(world.stepCount(), static_cast<uint64_t>(kSteps));
  return engine::HashTransforms(nodes);
}

uint64_t SimulateBareWall(int threads = 0) {
  engine::PhysicsSettings settings;
  settings.workerThreads = threads;
  engine::BareWorld world(settings, engine::BrickWall(SmallWall()));
  for (int i = 0; i < kSteps; ++i) world.Step(1.0f / 60.0f);
  return world.TransformHash();
}

// The wall again with chains of jointed boxes (as ragdolls are) dropped onto it as the ball hits:
// joints, contacts and sleeping islands together.
uint64_t SimulateWallWithChains(int threads) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wall");
  engine::PhysicsSettings settings;
  settings.workerThreads = threads;
  engine::PhysicsWorld world(runtime, settings);
  std::vector<engine::Node*> nodes = engine::BuildBodies(scene, engine::BrickWall(SmallWall()));
  for (int chain = 0; chain < 4; ++chain) {
    engine::Rigidbody* previous = nullptr;
    for (int link = 0; link < 4; ++link) {
      engine::Node* node = scene.CreateNode("Link");
      node->SetPosition({-1.5f + static_cast<float>(chain), 4.0f + 0.45f * static_cast<float>(link), 0.3f * static_cast<float>(chain % 2)});
      node->AddComponent<engine::CapsuleCollider>(0.1f, 0.4f);
      auto* body = node->AddComponent<engine::Rigidbody>();
      if (previous) {
        auto* joint = node->AddComponent<engine::ConeTwistJoint>();
        joint->connectedBody = previous;
        joint->anchor = {0.0f, -0.225f, 0.0f};
        joint->axis = {0.0f, 1.0f, 0.0f};
      }
      previous = body;
      nodes.push_back(node);
    }
  }
  for (int i = 0; i < kSteps; ++i) runtime.RunFrame(1.0f / 60.0f);
  return engine::HashTransforms(nodes);
}

// Chains of jointed bars dropped in a heap come to rest and freeze as groups; then a ball
// thrown into the heap thaws what it hits and the heap settles again. Returns the transforms'
// hash, how many bodies were asleep before the throw and the fewest asleep after it.
std::tuple<uint64_t, size_t, size_t> SimulateHeapOfChains(int threads) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Heap");
  engine::PhysicsSettings settings;
  settings.workerThreads = threads;
  engine::PhysicsWorld world(runtime, settings);
  engine::BareBody ground;
  ground.halfExtents = {10.0f, 0.5f, 10.0f};
  ground.position = {0.0f, -0.5f, 0.0f};
  ground.mass = 0.0f;
  std::vector<engine::Node*> nodes = engine::BuildBodies(scene, {ground});
  for (int chain = 0; chain < 4; ++chain) {
    engine::Rigidbody* previous = nullptr;
    const float turn = 0.7f * static_cast<float>(chain);
    const glm::vec3 along(std::cos(turn), 0.0f, std::sin(turn));
    for (int link = 0; link < 4; ++link) {
      engine::Node* node = scene.CreateNode("Link");
      node->SetPosition(glm::vec3(0.0f, 0.3f + 0.35f * static_cast<float>(chain), 0.0f) + along * (0.5f * static_cast<float>(link) - 0.75f));
      node->SetRotation(glm::angleAxis(-turn, glm::vec3(0.0f, 1.0f, 0.0f)));
      node->AddComponent<engine::BoxCollider>(glm::vec3(0.5f, 0.15f, 0.15f));
      auto* body = node->AddComponent<engine::Rigidbody>();
      if (previous) {
        auto* joint = node->AddComponent<engine::ConeTwistJoint>();
        joint->connectedBody = previous;
        joint->anchor = {-0.25f, 0.0f, 0.0f};
        joint->axis = {1.0f, 0.0f, 0.0f};
      }
      previous = body;
      nodes.push_back(node);
    }
  }
  for (int i = 0; i < 600 && world.sleepingBodyCount() < 16; ++i) runtime.RunFrame(1.0f / 60.0f);
  const size_t asleep = world.sleepingBodyCount();
  engine::Node* ball = scene.CreateNode("Ball");
  ball->SetPosition({-3.0f, 0.4f, 0.1f});
  ball->AddComponent<engine::SphereCollider>(0.3f);
  auto* ballBody = ball->AddComponent<engine::Rigidbody>();
  ballBody->SetMass(4.0f);
  ballBody->SetVelocity({7.0f, 0.0f, 0.0f});
  nodes.push_back(ball);
  size_t fewest = asleep;
  for (int i = 0; i < 240; ++i) {
    runtime.RunFrame(1.0f / 60.0f);
    fewest = std::min(fewest, world.sleepingBodyCount());
  }
  return {engine::HashTransforms(nodes), asleep, fewest};
}

TEST(Determinism, FrozenAndThawedChainsRepeatOnAnyThreadCount) {
  const auto [first, asleep, fewest] = SimulateHeapOfChains(1);
  EXPECT_EQ(asleep, 16u) << "the heap froze within 10 s, before the throw";
  EXPECT_LE(fewest, 8u) << "the ball woke whole chains";
  EXPECT_EQ(std::get<0>(SimulateHeapOfChains(1)), first);
  for (int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(std::get<0>(SimulateHeapOfChains(threads)), first);
  }
}

TEST(Determinism, JointedChainsOnACollapseRepeatOnAnyThreadCount) {
  const uint64_t first = SimulateWallWithChains(1);
  EXPECT_EQ(SimulateWallWithChains(1), first);
  for (int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(SimulateWallWithChains(threads), first);
  }
}

TEST(Determinism, AWallCollapseRepeatsBitForBit) {
  const uint64_t first = SimulateSceneWall();
  const uint64_t second = SimulateSceneWall();
  EXPECT_EQ(first, second);
  constexpr uint64_t kExpected = 0xda56044fc6bd8923ull;
  EXPECT_EQ(first, kExpected) << "scene wall hash is 0x" << std::hex << first;
}

TEST(Determinism, TheBareWorldRepeatsBitForBit) {
  const uint64_t first = SimulateBareWall();
  EXPECT_EQ(first, SimulateBareWall());
  constexpr uint64_t kExpected = 0x5942feb940126fb6ull;
  EXPECT_EQ(first, kExpected) << "bare wall hash is 0x" << std::hex << first;
}

// The narrow phase runs on worker threads; how many must not show in the result. (The stored
// hashes above are of the machine's own count.)
TEST(Determinism, TheThreadCountDoesNotChangeTheResult) {
  const uint64_t scene = SimulateSceneWall(1);
  const uint64_t bare = SimulateBareWall(1);
  for (int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(SimulateSceneWall(threads), scene);
    EXPECT_EQ(SimulateBareWall(threads), bare);
  }
}

// The world's state hash after the small wall's first half second, `change` applied to its bricks
// at the end.
uint64_t WallStateHash(const std::function<void(std::vector<engine::Node*>&)>& change) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wall");
  engine::PhysicsWorld world(runtime);
  std::vector<engine::Node*> nodes = engine::BuildBodies(scene, engine::BrickWall(SmallWall()));
  for (int i = 0; i < 30; ++i) runtime.RunFrame(1.0f / 60.0f);
  if (change) change(nodes);
  world.SyncTransforms();
  return world.StateHash();
}

// The hash two builds compare to tell whether they simulated alike: one last bit of one brick's
// place or motion must show.
TEST(Determinism, TheStateHashSeesOneBitOfOneBodysPlaceOrMotion) {
  const uint64_t untouched = WallStateHash(nullptr);
  EXPECT_EQ(WallStateHash(nullptr), untouched);
  const auto nextUp = [](float value) { return std::nextafter(value, 1e9f); };
  const struct {
    const char* what;
    std::function<void(std::vector<engine::Node*>&)> change;
  } cases[] = {
      {"position", [&](std::vector<engine::Node*>& nodes) {
         glm::vec3 p = nodes[40]->position();
         p.x = nextUp(p.x);
         nodes[40]->SetPosition(p);
       }},
      {"velocity", [&](std::vector<engine::Node*>& nodes) {
         auto* body = nodes[40]->GetComponent<engine::Rigidbody>();
         glm::vec3 v = body->velocity();
         v.z = nextUp(v.z);
         body->SetVelocity(v);
       }},
      {"angular velocity", [&](std::vector<engine::Node*>& nodes) {
         auto* body = nodes.back()->GetComponent<engine::Rigidbody>();
         glm::vec3 w = body->angularVelocity();
         w.y = nextUp(w.y);
         body->SetAngularVelocity(w);
       }},
      {"a body out of the world", [&](std::vector<engine::Node*>& nodes) { nodes[7]->GetComponent<engine::Rigidbody>()->SetEnabled(false); }},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    EXPECT_NE(WallStateHash(item.change), untouched);
  }
}

}  // namespace
