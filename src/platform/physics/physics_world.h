// The physics world: Bullet under the scene tree. One world is live at a time
// (`PhysicsWorld::Get()`); create it after the Runtime and it registers itself as the
// PhysicsStep stage, so it steps once per fixed step after the FixedUpdate hooks:
//
//   engine::Runtime runtime;
//   engine::PhysicsWorld physics(runtime);          // tuned settings; or pass PhysicsSettings
//   ... nodes with Rigidbody and colliders simulate from now on ...
//
// Each step: pending shape changes are built, node transforms are pushed to kinematic bodies and
// static colliders (and to dynamic bodies whose node the program moved), Bullet steps once by the
// fixed step, dynamic bodies write their nodes, rested bodies freeze or sleep (physics_settings.h),
// then contacts are reported (contact_handler.h). A body or collider that leaves the world wakes
// the sleeping bodies that touched it.
// Same scene built the same way, same inputs: the same transforms, bit for bit.
// Queries see the scene as it is at the call (node moves included). Main thread only.
#pragma once

#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_types.h"
#include "platform/scene/frame_stage.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class BareWorld;
class Collider;
class Rigidbody;
class Runtime;

class PhysicsWorld final : public FrameStage {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Runtime& runtime, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Get();
  static PhysicsWorld* Current();

  const PhysicsSettings& settings() const { return m_settings; }
  void SetSettings(const PhysicsSettings& settings);
  glm::vec3 gravity() const { return m_settings.gravity; }
  void SetGravity(const glm::vec3& gravity);

  const CollisionMatrix& collisionMatrix() const { return m_matrix; }
  void SetLayerCollision(int layerA, int layerB, bool collide);

  // One step of `seconds` (what the frame stage runs); tests and tools may call it directly.
  void Simulate(float seconds);
  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;
  // Builds pending changes and pushes node transforms now (queries and steps do it themselves).
  void SyncTransforms();

  // --- queries (directions need not be unit length; maxDistance kInfinity: no limit)
  // Colliders that contain the origin (for sphere casts: that the sphere overlaps at the start)
  // are not hit.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                                    LayerMask layerMask = kDefaultRaycastLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray once (its nearest hit), nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                                     LayerMask layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                       float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in the order they were enabled.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static glm::vec3 ClosestPoint(const glm::vec3& point, const Collider& collider);

  // --- counts
  size_t bodyCount() const;
  size_t dynamicBodyCount() const;
  size_t sleepingBodyCount() const;  // dynamic bodies asleep
  size_t colliderCount() const;
  uint64_t stepCount() const { return m_stepCount; }
  // FNV-1a over the bits of every body's place, rotation and velocities, in registration order
  // (bodies not in the world count as absent): equal in two runs only if they simulated alike.
  uint64_t StateHash() const;

  struct Impl;

 private:
  friend class BareWorld;  // copies a live world's state
  friend class Collider;
  friend class Joint;
  friend class Rigidbody;

  Runtime& m_runtime;
  PhysicsSettings m_settings;
  CollisionMatrix m_matrix;
  uint64_t m_stepCount = 0;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
