/*
 * Gives scene nodes rigid bodies simulated by Bullet. Each component keeps its own settings and
 * start velocities, and reaches its Bullet body and world through a link that the world fills in
 * when the component registers. Setters store the new value first and then push it to the body if
 * one is in the world, so a value set earlier is kept in the component. Nearly every call goes
 * through HasBody, which builds pending changes before it looks, so even a const getter can
 * trigger that work. Forces end in ApplyCentral, ApplyAt or AddTorque, which wake the body before
 * they act.
 */
#include "platform/physics/rigidbody.h"

#include "platform/log/log.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

Rigidbody::Rigidbody() : m_link(std::make_unique<BodyLink>()) {}

// The copy gets a fresh, unregistered link, so two components never share one body. It takes the
// stored velocities, not the speed of the original's live body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentBase<Rigidbody>(other),
      m_isKinematic(other.m_isKinematic),
      m_useGravity(other.m_useGravity),
      m_mass(other.m_mass),
      m_drag(other.m_drag),
      m_angularDrag(other.m_angularDrag),
      m_constraints(other.m_constraints),
      m_collisionDetection(other.m_collisionDetection),
      m_linearSleepThreshold(other.m_linearSleepThreshold),
      m_angularSleepThreshold(other.m_angularSleepThreshold),
      m_velocity(other.m_velocity),
      m_angularVelocity(other.m_angularVelocity),
      m_link(std::make_unique<BodyLink>()) {}

// Covers a component destroyed while still registered; with no linked world there is nothing to
// undo.
Rigidbody::~Rigidbody() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->m_impl->Register(*this);
  } else {
    log::Warning("Rigidbody on '{}' was enabled with no physics world live; it stays still", node().name());
  }
}

void Rigidbody::OnDisable() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

// The flush must come first: a body enabled or changed just before this call may exist only as
// pending work. A body that is built but not in the world counts as none.
bool Rigidbody::HasBody() const {
  if (!m_link->world) return false;
  m_link->world->m_impl->Flush();
  return m_link->body && m_link->inWorld;
}

// --- settings

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (m_isKinematic == kinematic) return;
  m_isKinematic = kinematic;
  if (!HasBody()) return;
  auto& impl = *m_link->world->m_impl;
  // A new broadphase entry re-runs the pair filter (kinematic pieces do not pair with each other).
  impl.RemoveBody(*this);
  // Bullet keeps the old velocities across the switch, so they are cleared or the kinematic body
  // would still report them.
  if (kinematic) {
    m_link->body->setLinearVelocity(btVector3(0, 0, 0));
    m_link->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
  // transforms. Making them equal, and the motion target too, starts the body at rest where it
  // stands.
  m_link->body->setInterpolationWorldTransform(m_link->body->getWorldTransform());
  m_link->motion.target = m_link->body->getWorldTransform();
  m_link->wasActive = true;
  impl.AddBody(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (m_useGravity == useGravity) return;
  m_useGravity = useGravity;
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(mass > 0.0f)) {
    log::Warning("Rigidbody on '{}': mass {} is not positive; kept {}", node().name(), mass, m_mass);
    return;
  }
  m_mass = mass;
  if (HasBody()) {
    m_link->world->m_impl->ApplyMass(*this);
    m_link->world->m_impl->Wake(*this);
  }
}

void Rigidbody::SetDrag(float drag) {
  m_drag = std::max(drag, 0.0f);
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  m_angularDrag = std::max(drag, 0.0f);
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  m_constraints = constraints;
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  m_collisionDetection = mode;
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

// A negative value hands that threshold back to the world's settings; zero is a real threshold of
// its own.
void Rigidbody::SetSleepThresholds(float linear, float angular) {
  m_linearSleepThreshold = linear;
  m_angularSleepThreshold = angular;
  if (HasBody()) m_link->world->m_impl->ApplyBodySettings(*this);
}

// Falls back from the body's own value to its linked world, then the current world, then the
// default settings.
float Rigidbody::linearSleepThreshold() const {
  if (m_linearSleepThreshold >= 0.0f) return m_linearSleepThreshold;
  const PhysicsWorld* world = m_link->world ? m_link->world : PhysicsWorld::Current();
  return world ? world->settings().linearSleepThreshold : PhysicsSettings{}.linearSleepThreshold;
}

float Rigidbody::angularSleepThreshold() const {
  if (m_angularSleepThreshold >= 0.0f) return m_angularSleepThreshold;
  const PhysicsWorld* world = m_link->world ? m_link->world : PhysicsWorld::Current();
  return world ? world->settings().angularSleepThreshold : PhysicsSettings{}.angularSleepThreshold;
}

// --- motion

glm::vec3 Rigidbody::velocity() const { return HasBody() ? ToGlm(m_link->body->getLinearVelocity()) : m_velocity; }

// Without a body the value is only stored, even for a kinematic component; with one, kinematic
// bodies ignore it.
void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!HasBody()) {
    m_velocity = velocity;
    return;
  }
  if (m_isKinematic) return;
  m_link->world->m_impl->Wake(*this);
  // The setter does not apply the linear factor itself, so multiplying here keeps locked axes
  // still.
  m_link->body->setLinearVelocity(ToBt(velocity) * m_link->body->getLinearFactor());
}

glm::vec3 Rigidbody::angularVelocity() const {
  return HasBody() ? ToGlm(m_link->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (!HasBody()) {
    m_angularVelocity = velocity;
    return;
  }
  if (m_isKinematic) return;
  m_link->world->m_impl->Wake(*this);
  m_link->body->setAngularVelocity(ToBt(velocity) * m_link->body->getAngularFactor());
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (HasBody()) return ToGlm(m_link->body->getCenterOfMassPosition());
  return node().TransformPoint(m_link->centerOfMass);
}

// Adds the spin's share to the linear velocity: angular velocity (0, 2, 0) at offset (1, 0, 0)
// adds (0, 0, -2). Without a body only the stored linear velocity is returned.
glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  if (!HasBody()) return m_velocity;
  const btVector3 relative = ToBt(worldPoint) - m_link->body->getCenterOfMassPosition();
  return ToGlm(m_link->body->getVelocityInLocalPoint(relative));
}

// --- forces

void Rigidbody::ApplyCentral(const glm::vec3& force, ForceMode mode) {
  if (!HasBody() || m_isKinematic) return;
  m_link->world->m_impl->Wake(*this);
  btRigidBody& rb = *m_link->body;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
    // Scaling by mass cancels Bullet's division: mass 4 and acceleration 3 give force 12, and 12 /
    // 4 is 3 again.
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force) * m_mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    // Changes velocity directly, so mass plays no part; the linear factor must be applied by hand,
    // which the force and impulse calls do themselves.
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force) * rb.getLinearFactor()); break;
  }
}

// `relative` is the offset from the center of mass along world axes, not in the body's rotated
// frame. Mass scaling cancels mass only for the linear part; the spin still depends on inertia.
void Rigidbody::ApplyAt(const glm::vec3& force, const glm::vec3& relative, ForceMode mode) {
  if (!HasBody() || m_isKinematic) return;
  m_link->world->m_impl->Wake(*this);
  btRigidBody& rb = *m_link->body;
  switch (mode) {
    case ForceMode::Force: rb.applyForce(ToBt(force), ToBt(relative)); break;
    case ForceMode::Acceleration: rb.applyForce(ToBt(force) * m_mass, ToBt(relative)); break;
    case ForceMode::Impulse: rb.applyImpulse(ToBt(force), ToBt(relative)); break;
    case ForceMode::VelocityChange: rb.applyImpulse(ToBt(force) * m_mass, ToBt(relative)); break;
  }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) { ApplyCentral(force, mode); }

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) { ApplyCentral(node().rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode) {
  if (!HasBody()) return;
  ApplyAt(force, worldPosition - ToGlm(m_link->body->getCenterOfMassPosition()), mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!HasBody() || m_isKinematic) return;
  m_link->world->m_impl->Wake(*this);
  btRigidBody& rb = *m_link->body;
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(ToBt(torque)); break;
    // Inverting the inverse inertia tensor gives the world inertia, which cancels Bullet's own
    // multiplication, so `torque` acts as a plain angular acceleration.
    case ForceMode::Acceleration: rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * ToBt(torque)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor()); break;
  }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) { AddTorque(node().rotation() * torque, mode); }

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier, ForceMode mode) {
  if (!HasBody() || m_isKinematic) return;
  const glm::vec3 center = worldCenterOfMass();
  const float distance = glm::length(center - position);
  // A radius of zero or less means unlimited reach at full strength.
  if (radius > 0.0f && distance > radius) return;
  // Linear falloff to zero at the edge: radius 10 and distance 3 leave 0.7 of the force.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The push starts from a point lowered by the modifier, while falloff uses the real position.
  // With the center at (3, 0, 0), the blast at the origin and a modifier of 4, the offset (3, 4,
  // 0) normalizes to (0.6, 0.8, 0).
  glm::vec3 direction = center - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
  const float length = glm::length(direction);
  // When the two points coincide there is no direction to normalize, so the push goes straight up
  // instead of dividing by zero.
  direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
  ApplyCentral(direction * (force * falloff), mode);
}

// --- sleeping

bool Rigidbody::IsSleeping() const { return HasBody() && !m_link->body->isActive(); }

void Rigidbody::WakeUp() {
  if (HasBody()) m_link->world->m_impl->Wake(*this);
}

void Rigidbody::Sleep() {
  if (!HasBody() || m_isKinematic || IsFrozen(*m_link->body)) return;
  // Changing the activation state leaves velocities alone, so they are cleared or the body would
  // resume its old motion on waking.
  m_link->body->setLinearVelocity(btVector3(0, 0, 0));
  m_link->body->setAngularVelocity(btVector3(0, 0, 0));
  m_link->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
