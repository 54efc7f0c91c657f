// The same scene simulated twice in fresh worlds gives bit-identical transforms. The expected
// hash pins the result on this toolchain: when a change alters the simulation on purpose, the
// failure prints the new value to store.
#include "platform/physics/bare_world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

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

TEST(Determinism, AWallCollapseRepeatsBitForBit) {
  const uint64_t first = SimulateSceneWall();
  const uint64_t second = SimulateSceneWall();
  EXPECT_EQ(first, second);
  constexpr uint64_t kExpected = 0x15ed18ddd23a2b59ull;
  EXPECT_EQ(first, kExpected) << "scene wall hash is 0x" << std::hex << first;
}

TEST(Determinism, TheBareWorldRepeatsBitForBit) {
  const uint64_t first = SimulateBareWall();
  EXPECT_EQ(first, SimulateBareWall());
  constexpr uint64_t kExpected = 0x8108b38358679478ull;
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

}  // namespace
