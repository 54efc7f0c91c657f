/*
 * Emits, moves and ages particles on the CPU. Update drives Simulate with the frame's time step;
 * Simulate first moves the existing particles and drops the expired ones, then emits through Emit
 * and SpawnOne, bursts before the continuous rate. Random values come from one generator per
 * system, so the order of draws in SpawnOne decides what a given seed produces. m_playing and
 * m_finishedEmitting gate emission only: particles already born live out their life after Stop
 * unless it clears them.
 */
#include "platform/render/particle_system.h"

#include "platform/render/render_registry.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

// Keys must be in ascending time order: the scan stops at the first key at or after t and blends
// from the one before. Keys (0, 1) and (1, 0) give 0.75 at t = 0.25; times outside the keys hold
// the end values.
float LifeCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float span = b.time - a.time;
      return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
  }
  return keys.back().value;
}

Color LifeGradient::Evaluate(float t) const {
  if (keys.empty()) return colors::white;
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float span = b.time - a.time;
      return span > 0.0f ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

namespace {
std::atomic<uint32_t> g_seedCounter{0x9E3779B9u};
}

float ParticleSystem::Random01() {
  if (!m_seeded) {
    // A set seed repeats the same sequence; with 0 the system takes the next counter value. The
    // seed is read once, at the first draw, so changing settings.seed later has no effect.
    m_rng = settings.seed != 0 ? settings.seed : (g_seedCounter += 0x6D2B79F5u);
    // Xorshift never leaves state 0, so 0 is replaced.
    if (m_rng == 0) m_rng = 1;
    m_seeded = true;
  }
  // xorshift32
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 17;
  m_rng ^= m_rng << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(m_rng >> 8) / static_cast<float>(1u << 24);
}

bool ParticleSystem::isEmitting() const { return m_playing && !m_finishedEmitting; }

void ParticleSystem::Play(bool withChildren) {
  // A system still emitting is left as it is; a stopped or finished one restarts its clock, while
  // its live particles stay.
  if (!m_playing || m_finishedEmitting) {
    m_playing = true;
    m_finishedEmitting = false;
    m_time = 0.0f;
    m_emitCarry = 0.0f;
  }
  if (withChildren && nodePtr()) {
    for (const auto& child : node().children()) {
      for (auto* system : child->GetComponentsInChildren<ParticleSystem>(true)) system->Play(false);
    }
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  m_playing = false;
  if (clear) m_particles.clear();
  if (withChildren && nodePtr()) {
    for (const auto& child : node().children()) {
      for (auto* system : child->GetComponentsInChildren<ParticleSystem>(true)) system->Stop(false, clear);
    }
  }
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(m_particles.size()) >= settings.maxParticles) return;
  Particle p;
  glm::vec3 direction(0, 0, 1);
  glm::vec3 offset(0.0f);
  auto randomUnit = [this] {
    // Uniform on the sphere.
    const float z = Random01() * 2.0f - 1.0f;
    const float a = Random01() * glm::two_pi<float>();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(a), r * std::sin(a), z);
  };
  switch (settings.shape) {
    case ParticleShape::Point:
      direction = randomUnit();
      break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere:
      direction = randomUnit();
      if (settings.shape == ParticleShape::Hemisphere) direction.z = std::abs(direction.z);
      // The cube root spreads particles evenly through the volume; without it they would crowd at
      // the centre.
      offset = direction * settings.shapeRadius * std::cbrt(Random01());
      break;
    case ParticleShape::Cone: {
      // The square roots here and for the radius keep particles from crowding at the axis. Sharing
      // `around` makes those that start off the axis lean outward.
      const float angle = glm::radians(settings.coneAngle) * std::sqrt(Random01());
      const float around = Random01() * glm::two_pi<float>();
      direction = {std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
      const float radius = settings.shapeRadius * std::sqrt(Random01());
      offset = {radius * std::cos(around), radius * std::sin(around), 0.0f};
      break;
    }
    case ParticleShape::Box:
      offset = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * settings.boxSize;
      direction = {0, 0, 1};
      break;
  }
  const float speed = Pick(settings.startSpeed);
  p.position = offset;
  p.velocity = direction * speed;
  if (settings.simulationSpace == SimulationSpace::World && nodePtr()) {
    const glm::mat4& m = node().localToWorld();
    p.position = glm::vec3(m * glm::vec4(offset, 1.0f));
    // Velocity takes the node's rotation only, so scaling the node spreads the spawn points but
    // leaves the speed alone.
    p.velocity = node().rotation() * (direction * speed);
  }
  p.lifetime = std::max(1e-3f, Pick(settings.startLifetime));
  p.startSize = Pick(settings.startSize);
  p.startColor = glm::mix(settings.startColorA, settings.startColorB, Random01());
  p.rotation = Pick(settings.startRotation);
  p.angularVelocity = Pick(settings.angularVelocity);
  m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Existing particles first, so a particle born this step starts at its emitter.
  const glm::vec3 gravity = glm::vec3(0.0f, -9.81f, 0.0f) * settings.gravityModifier;
  glm::vec3 localGravity = gravity;
  // Local velocities are in the node's frame, so gravity is turned into that frame to keep pulling
  // down in the world.
  if (settings.simulationSpace == SimulationSpace::Local && nodePtr()) localGravity = glm::inverse(node().rotation()) * gravity;
  const float dragFactor = std::max(0.0f, 1.0f - settings.drag * dt);
  size_t alive = 0;
  for (size_t i = 0; i < m_particles.size(); ++i) {
    Particle p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + localGravity * dt) * dragFactor;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    // Survivors slide down over the dead, keeping their order; alive never passes i, so no unread
    // particle is overwritten.
    m_particles[alive++] = p;
  }
  m_particles.resize(alive);

  if (!m_playing || m_finishedEmitting) return;
  const float before = m_time;
  const float after = m_time + dt;
  const float duration = std::max(settings.duration, 1e-3f);

  // Bursts whose time falls in (before, after], per cycle of the effect; the first frame also
  // fires the bursts at time 0.
  auto fireBursts = [&](float from, float to, bool includeFrom) {
    for (const auto& burst : settings.bursts) {
      for (int cycle = 0; cycle < std::max(1, burst.cycles); ++cycle) {
        const float t = burst.time + static_cast<float>(cycle) * burst.interval;
        if (t >= duration) break;
        if ((t > from || (includeFrom && t >= from)) && t <= to) Emit(burst.count);
      }
    }
  };
  float cycleStart = std::floor(before / duration) * duration;
  float from = before - cycleStart;
  float remaining = after - cycleStart;
  bool first = before == 0.0f;
  // Looping with duration 1, a step from 0.9 to 1.2 first fires bursts in (0.9, 1.0], then wraps
  // and fires those from 0 to 0.2, time 0 included.
  while (true) {
    const float to = std::min(remaining, duration);
    fireBursts(from, to, first);
    first = false;
    if (remaining <= duration) break;
    if (!settings.looping) break;
    remaining -= duration;
    from = 0.0f;
    first = true;
  }

  const float emittingTime = settings.looping ? dt : std::max(0.0f, std::min(after, duration) - before);
  // The fraction carries over so that low rates still emit: 10 per second at 0.016 s adds 0.16 a
  // step, and the seventh step reaches 1.12, emits one and keeps 0.12.
  m_emitCarry += settings.rateOverTime * emittingTime;
  const int count = static_cast<int>(m_emitCarry);
  m_emitCarry -= static_cast<float>(count);
  Emit(count);

  m_time = after;
  if (!settings.looping && m_time >= duration) m_finishedEmitting = true;
}

float ParticleSystem::SizeOf(const Particle& p) const { return p.startSize * settings.sizeOverLifetime.Evaluate(p.normalizedAge()); }

Color ParticleSystem::ColorOf(const Particle& p) const { return p.startColor * settings.colorOverLifetime.Evaluate(p.normalizedAge()); }

glm::vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
  if (settings.simulationSpace == SimulationSpace::World || !nodePtr()) return p.position;
  return glm::vec3(node().localToWorld() * glm::vec4(p.position, 1.0f));
}

void ParticleSystem::Awake() {
  if (settings.playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  Simulate(Time::Get().deltaTime);
  // Both conditions are needed: an empty particle list alone would destroy an effect whose first
  // burst is still to come.
  if (settings.destroyOnFinish && m_finishedEmitting && m_particles.empty()) {
    m_playing = false;
    Destroy(&node());
  }
}

void ParticleSystem::OnEnable() { RenderList<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { RenderList<ParticleSystem>::Remove(this); }

}  // namespace engine
