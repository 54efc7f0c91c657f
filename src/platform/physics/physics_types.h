// Plain records of the physics layer: force modes, query results and contact reports.
// Query results and contact reports are transient: read them during the call, do not store
// their pointers (the objects may be destroyed at the end of the frame).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class Node;
class Rigidbody;

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // m/s^2, applied over the next step, whatever the mass
  Impulse,         // newton-seconds, applied at once
  VelocityChange,  // m/s, applied at once, whatever the mass
};

// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class CollisionDetectionMode { Discrete, Continuous };

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, facing the ray
  float distance = 0.0f;   // from the origin along the ray (for sphere casts: of the sphere's centre)
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Node* node() const;              // the collider's node
};

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, from the other collider toward this one
  float separation = 0.0f; // negative when overlapping
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A collision as seen by one of the two colliders.
struct Collision {
  Collider* collider = nullptr;      // the other collider; nullptr on exit when it is gone
  Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
  Collider* thisCollider = nullptr;
  // Velocity of this side minus the other's, at the start of the step that made the contact.
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};           // total impulse the solver applied to this side
  std::vector<ContactPoint> contacts;  // empty on exit
  Node* node() const;                  // the other collider's node (nullptr when gone)
};

}  // namespace engine
