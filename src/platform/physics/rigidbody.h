// A simulated body on a scene node: its shape is made of the solid colliders on its node and on
// child nodes (down to the next Rigidbody). Dynamic bodies are moved by the simulation and write
// their node's transform after every step; kinematic bodies follow their node (moved by the
// program) and push dynamic bodies out of their way. The centre of mass is the centre of the
// shape's volume, so cut pieces turn about their own middle.
//
// Forces and velocities need a live PhysicsWorld; settings can be changed at any time (they
// take effect at once, switching between dynamic and kinematic included).
#pragma once

#include "platform/physics/physics_types.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyLink;
}

class Rigidbody final : public ComponentBase<Rigidbody> {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // --- settings
  bool isKinematic() const { return m_isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool useGravity);
  float mass() const { return m_mass; }
  void SetMass(float mass);  // > 0
  // Velocity damping per second, 0 none (Bullet's damping factors, 0..1).
  float drag() const { return m_drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag);
  uint32_t constraints() const { return m_constraints; }
  void SetConstraints(uint32_t constraints);  // RigidbodyConstraints flags
  CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetection; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  // Speeds under which the body may fall asleep; negative: the world's. 0 and 0: never sleeps.
  void SetSleepThresholds(float linear, float angular);
  float linearSleepThreshold() const;
  float angularSleepThreshold() const;

  // --- motion
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;  // rad/s, world axes
  void SetAngularVelocity(const glm::vec3& velocity);
  // World position of the centre of mass (the node's position when no world is live).
  glm::vec3 worldCenterOfMass() const;
  // Velocity of the body's material at a world point.
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  // --- forces (ignored by kinematic bodies; they wake sleeping ones)
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // `force` in the node's own axes.
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `position` of `force` at the centre, falling off linearly to 0 at `radius`
  // (nothing beyond it; radius 0: no fall-off). `upwardsModifier` moves the explosion down by
  // that much, so bodies are thrown up more.
  void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // --- sleeping (a body that rested in place may also be frozen: immovable until something moving
  // touches it, its support leaves the world or it is woken or pushed; see PhysicsSettings; it
  // reads as sleeping)
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  bool HasBody() const;  // built in a live world (builds pending changes first)
  void ApplyCentral(const glm::vec3& force, ForceMode mode);
  void ApplyAt(const glm::vec3& force, const glm::vec3& relative, ForceMode mode);

  bool m_isKinematic = false;
  bool m_useGravity = true;
  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  uint32_t m_constraints = kConstraintsNone;
  CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
  float m_linearSleepThreshold = -1.0f;
  float m_angularSleepThreshold = -1.0f;
  glm::vec3 m_velocity{0.0f};  // kept while no body exists
  glm::vec3 m_angularVelocity{0.0f};
  std::unique_ptr<physics_detail::BodyLink> m_link;
};

}  // namespace engine
