// Particle effects (explosions, dust, confetti, coins): a component that emits camera-facing
// sprites in bursts and continuously, moves them with a start speed, gravity and drag, and
// changes their size and colour over their life. Simulated in game time in the component's
// Update (a time scale of 0 freezes them); drawn by the renderer with a procedural sprite.
//
// The emitter shoots along its node's forward axis (+Z) for the cone shape; an effect placed
// "rotated -90 degrees about x" therefore shoots up. With `destroyOnFinish` the effect destroys
// its node once it has stopped emitting and its last particle has died.
#pragma once

#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// A value drawn uniformly between `min` and `max` for each particle.
struct RandomRange {
  float min = 0.0f;
  float max = 0.0f;
  RandomRange() = default;
  RandomRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
  RandomRange(float low, float high) : min(low), max(high) {}
};

// Piecewise-linear curve over a particle's life (time 0..1). No keys: constantly 1.
struct LifeCurve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

// Piecewise-linear colour over a particle's life (time 0..1). No keys: constantly white.
struct LifeGradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the effect's cycle
  int count = 10;
  int cycles = 1;
  float interval = 0.1f;  // between cycles
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
// Procedural sprites of the particle atlas.
enum class ParticleSprite { SoftCircle, Disc, Square, Coin, Count };
enum class SimulationSpace { Local, World };

struct ParticleSettings {
  float duration = 1.0f;  // one emission cycle
  bool looping = false;
  bool playOnAwake = true;
  RandomRange startLifetime{1.0f};
  RandomRange startSpeed{5.0f};
  RandomRange startSize{0.5f};
  RandomRange startRotation{0.0f};    // degrees
  RandomRange angularVelocity{0.0f};  // degrees per second
  // Each particle's start colour is a random blend between these two.
  Color startColorA = colors::white;
  Color startColorB = colors::white;
  float gravityModifier = 0.0f;  // times 9.81 m/s² downward
  float drag = 0.0f;             // fraction of speed lost per second
  float rateOverTime = 10.0f;    // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float coneAngle = 25.0f;  // degrees from the axis
  glm::vec3 boxSize{1.0f};
  LifeCurve sizeOverLifetime;
  LifeGradient colorOverLifetime;  // multiplies the start colour
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::World;
  ParticleSprite sprite = ParticleSprite::SoftCircle;
  BlendMode blend = BlendMode::Alpha;
  bool destroyOnFinish = false;
  uint32_t seed = 0;  // 0: a different sequence for every system
};

struct Particle {
  glm::vec3 position{0.0f};  // world or local, as the simulation space says
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  Color startColor = colors::white;
  float rotation = 0.0f;  // degrees
  float angularVelocity = 0.0f;

  float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public ComponentBase<ParticleSystem> {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings particleSettings) : settings(std::move(particleSettings)) {}

  ParticleSettings settings;

  // Play and Stop act on the particle systems of the child nodes too when asked.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances the effect (normally called by the component's Update with the frame's game time).
  void Simulate(float deltaSeconds);

  bool isPlaying() const { return m_playing; }
  bool isEmitting() const;
  // Playing or still showing particles.
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int particleCount() const { return static_cast<int>(m_particles.size()); }
  float time() const { return m_time; }
  const std::vector<Particle>& particles() const { return m_particles; }

  // Drawn size and colour of a particle now.
  float SizeOf(const Particle& particle) const;
  Color ColorOf(const Particle& particle) const;
  // World position of a particle (applies the node's transform in local simulation space).
  glm::vec3 WorldPositionOf(const Particle& particle) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SpawnOne();
  float Random01();
  float Pick(const RandomRange& range) { return range.min + (range.max - range.min) * Random01(); }

  std::vector<Particle> m_particles;
  bool m_playing = false;
  bool m_finishedEmitting = false;
  float m_time = 0.0f;  // seconds since Play
  float m_emitCarry = 0.0f;
  uint32_t m_rng = 0;
  bool m_seeded = false;
};

}  // namespace engine
