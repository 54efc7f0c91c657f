/*
 * Steps particle systems by hand and compares counts, positions, sizes and colours with values
 * worked out on paper. Most tests begin with Quiet settings, switch on the one behaviour they
 * measure, add a system to a new node and advance it through Step, so the frame loop is not
 * involved. The test of game time runs whole frames instead, because pausing and self-destruction
 * depend on the runtime.
 */
#include "render_fixture.h"

#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;
using rendertest::RenderTest;

// Baseline in which nothing happens unasked: no rate, no speed, no start on awake, and birth at a
// single point. The fixed seed keeps random choices the same from run to run.
ParticleSettings Quiet() {
  ParticleSettings s;
  s.rateOverTime = 0.0f;
  s.startLifetime = 1.0f;
  s.startSpeed = 0.0f;
  s.shape = engine::ParticleShape::Point;
  s.playOnAwake = false;
  s.seed = 7;
  return s;
}

class ParticleTest : public RenderTest {
 protected:
  // The node is placed before the component is added, so the system starts at its final position.
  // The scene's node holds the component; the returned pointer is borrowed.
  ParticleSystem* Add(const ParticleSettings& settings, const glm::vec3& position = glm::vec3(0.0f)) {
    engine::Node* node = scene->CreateNode("Effect");
    node->SetPosition(position);
    return node->AddComponent<ParticleSystem>(settings);
  }
  static void Step(ParticleSystem& system, float seconds, float dt = 1.0f / 60.0f) {
    // Runs whole steps until at least the given time has passed. The small margin keeps rounding
    // in the summed t from adding a step: 1/60 s at the default dt gives exactly one.
    for (float t = 0; t < seconds - 1e-6f; t += dt) system.Simulate(dt);
  }
};

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
  struct Case {
    const char* what;
    bool looping;
    float seconds;
    int expectedEmitted;
  };
  // Bursts of 10 at 0 s and 5 at 0.5 s make 15 per cycle. The looping case meets bursts at 0, 0.5,
  // 1, 1.5, 2 and 2.5 s, three of each, hence 45; this counts on a default duration of about one
  // second.
  const Case cases[] = {
      {"first frame fires the burst at 0", false, 1.0f / 60.0f, 10},
      {"a later burst waits for its time", false, 0.45f, 10},
      {"both bursts of one cycle", false, 0.55f, 15},
      {"a finished effect emits no more", false, 3.0f, 15},
      {"looping repeats every cycle", true, 2.55f, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSettings s = Quiet();
    // No particle dies within the test, so the living count equals the number emitted.
    s.startLifetime = 100.0f;
    s.looping = c.looping;
    s.bursts = {{0.0f, 10, 1, 0.0f}, {0.5f, 5, 1, 0.0f}};
    auto* system = Add(s);
    system->Play();
    Step(*system, c.seconds);
    EXPECT_EQ(system->particleCount(), c.expectedEmitted);
    system->node().SetActive(false);
  }
}

TEST_F(ParticleTest, ContinuousEmissionFollowsTheRate) {
  ParticleSettings s = Quiet();
  s.rateOverTime = 30.0f;
  s.startLifetime = 100.0f;
  s.duration = 2.0f;
  auto* system = Add(s);
  system->Play();
  Step(*system, 1.0f);
  EXPECT_NEAR(system->particleCount(), 30, 1);
  Step(*system, 2.0f);  // past the end of a non-looping effect
  // Emission ends with the duration: 30 per second for 2 s gives 60, although 3 s have passed.
  EXPECT_NEAR(system->particleCount(), 60, 1);
  EXPECT_FALSE(system->isEmitting());
  // An effect lives on after its emission ends for as long as it has particles.
  EXPECT_TRUE(system->IsAlive());
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLife) {
  ParticleSettings s = Quiet();
  // A pair is a range from which each particle draws its own lifetime. The two calls to Step
  // together pass 1 s, the longest life possible here, so none may remain.
  s.startLifetime = {0.5f, 1.0f};
  auto* system = Add(s);
  system->Emit(50);
  Step(*system, 0.49f);
  EXPECT_EQ(system->particleCount(), 50);
  Step(*system, 0.55f);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleTest, SpeedAndGravityMoveParticles) {
  ParticleSettings s = Quiet();
  s.shape = engine::ParticleShape::Cone;
  // With no angle and no radius the cone shrinks to a line, so x and z must stay at zero.
  s.coneAngle = 0.0f;
  s.shapeRadius = 0.0f;
  s.startSpeed = 10.0f;
  s.gravityModifier = 1.0f;
  s.startLifetime = 5.0f;
  // Emitter turned to shoot up (+Z becomes +Y), as explosion effects are placed.
  engine::Node* node = scene->CreateNode("Effect");
  node->SetPosition({0, 2, 0});
  node->SetLocalEulerAngles({-90, 0, 0});
  auto* system = node->AddComponent<ParticleSystem>(s);
  system->Emit(1);
  // The error of semi-implicit steps after 1 s is about g * dt / 2: 0.005 m here, but 0.08 m at
  // 1/60 s, which would exceed the tolerance of 0.05.
  const float dt = 0.001f;
  Step(*system, 1.0f, dt);
  const auto& p = system->particles()[0];
  // y = 2 + 10 t - g t²/2 at t = 1 (semi-implicit steps: within a few centimetres).
  EXPECT_NEAR(p.position.y, 2.0f + 10.0f - 9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
  EXPECT_NEAR(p.velocity.y, 10.0f - 9.81f, 0.02f);
}

TEST_F(ParticleTest, SizeAndColourChangeOverLife) {
  ParticleSettings s = Quiet();
  s.startSize = 2.0f;
  s.startLifetime = 1.0f;
  s.sizeOverLifetime.keys = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
  s.colorOverLifetime.keys = {{0.0f, engine::Color(1, 1, 1, 1)}, {1.0f, engine::Color(1, 0, 0, 0)}};
  auto* system = Add(s);
  system->Emit(1);
  system->Simulate(0.25f);
  const auto& p = system->particles()[0];
  // At 0.25 of its life the particle is halfway between the keys 0 and 1, so 2 * 0.5 = 1. Green
  // and alpha have gone a quarter of the way from 1 to 0.
  EXPECT_NEAR(system->SizeOf(p), 1.0f, 1e-5f);
  EXPECT_NEAR(system->ColorOf(p).g, 0.75f, 1e-5f);
  EXPECT_NEAR(system->ColorOf(p).a, 0.75f, 1e-5f);
  system->Simulate(0.5f);
  // At 0.75 the curve is halfway from 1 to 0.5, giving 0.75. The particle is fetched again because
  // a step may change the list.
  EXPECT_NEAR(system->SizeOf(system->particles()[0]), 2.0f * 0.75f, 1e-5f);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSettings s = Quiet();
  s.maxParticles = 20;
  auto* system = Add(s);
  system->Emit(100);
  // The 80 particles above the limit are dropped without an error.
  EXPECT_EQ(system->particleCount(), 20);
}

TEST_F(ParticleTest, StopEndsEmissionAndPlayWithChildrenStartsThemAll) {
  ParticleSettings s = Quiet();
  s.rateOverTime = 60.0f;
  s.looping = true;
  s.startLifetime = 100.0f;
  auto* parent = Add(s);
  auto* child = parent->node().CreateChild("Child")->AddComponent<ParticleSystem>(s);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Step(*parent, 0.5f);
  const int emitted = parent->particleCount();
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  Step(*parent, 0.5f);
  EXPECT_EQ(parent->particleCount(), emitted);
  // A plain Stop lets living particles go on; with both arguments true they are removed at once.
  parent->Stop(true, true);
  EXPECT_EQ(parent->particleCount(), 0);
}

TEST_F(ParticleTest, GameTimeDrivesTheEffectAndFinishedEffectsCanDestroyThemselves) {
  ParticleSettings s = Quiet();
  s.bursts = {{0.0f, 5, 1, 0.0f}};
  s.duration = 0.2f;
  s.startLifetime = 0.3f;
  s.playOnAwake = true;
  s.destroyOnFinish = true;
  auto* system = Add(s);
  // The Ref turns empty when the node is destroyed. It guards the loop below, since the raw system
  // pointer must not be used after that point.
  engine::Ref<engine::Node> node(&system->node());
  runtime.time().timeScale = 0.0f;  // paused: nothing moves, nothing is emitted
  runtime.RunFrame(0.1f);
  EXPECT_EQ(system->particleCount(), 0);
  runtime.time().timeScale = 1.0f;
  runtime.RunFrame(0.1f);
  EXPECT_EQ(system->particleCount(), 5);
  for (int i = 0; i < 10 && node; ++i) runtime.RunFrame(0.1f);
  EXPECT_FALSE(node);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirNode) {
  ParticleSettings s = Quiet();
  s.simulationSpace = engine::SimulationSpace::Local;
  auto* system = Add(s, {1, 2, 3});
  system->Emit(1);
  // A local particle is stored relative to its node and placed in the world when asked, so moving
  // the node moves it without a simulation step.
  EXPECT_EQ(system->WorldPositionOf(system->particles()[0]), glm::vec3(1, 2, 3));
  system->node().SetPosition({5, 0, 0});
  EXPECT_EQ(system->WorldPositionOf(system->particles()[0]), glm::vec3(5, 0, 0));
}

}  // namespace
