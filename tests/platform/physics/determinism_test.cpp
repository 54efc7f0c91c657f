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

uint64_t SimulateSceneWall() {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Wall");
  engine::PhysicsWorld world(runtime);
  const auto nodes = engine::BuildBodies(scene, engine::BrickWall(SmallWall()));
  for (int i = 0; i < kSteps; ++i) runtime.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(world.stepCount(), static_cast<uint64_t>(kSteps));
  return engine::HashTransforms(nodes);
}

uint64_t SimulateBareWall() {
  engine::BareWorld world(engine::PhysicsSettings{}, engine::BrickWall(SmallWall()));
  for (int i = 0; i < kSteps; ++i) world.Step(1.0f / 60.0f);
  return world.TransformHash();
}

TEST(Determinism, AWallCollapseRepeatsBitForBit) {
  const uint64_t first = SimulateSceneWall();
  const uint64_t second = SimulateSceneWall();
  EXPECT_EQ(first, second);
  constexpr uint64_t kExpected = 0x7086bcb7cd0af7dfull;
  EXPECT_EQ(first, kExpected) << "scene wall hash is 0x" << std::hex << first;
}

TEST(Determinism, TheBareWorldRepeatsBitForBit) {
  const uint64_t first = SimulateBareWall();
  EXPECT_EQ(first, SimulateBareWall());
  constexpr uint64_t kExpected = 0x499ffe19e572ab00ull;
  EXPECT_EQ(first, kExpected) << "bare wall hash is 0x" << std::hex << first;
}

}  // namespace
