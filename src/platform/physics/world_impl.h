// Internal to the physics unit: the world's Bullet objects and bookkeeping.
#pragma once

#include "platform/physics/physics_internal.h"

#include <vector>

namespace engine {

namespace physics_detail {

// Pairs only where something can happen: the layers collide, and at least one side is dynamic,
// or one is a trigger and one moves with a body.
struct LayerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One touching pair of colliders after a step, seen from the one with the lower id.
struct PairRecord {
  uint64_t key0 = 0, key1 = 0;  // collider ids, key0 < key1
  Ref<Collider> a, b;
  bool trigger = false;
  std::vector<ContactPoint> points;  // normals from b toward a
  glm::vec3 impulse{0.0f};           // on a
  bool entered[2] = {false, false};  // each side was told of the enter (so it is told of the exit)
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration{physics_detail::CollisionPools()};
  physics_detail::ContactDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  physics_detail::ContactSolver solver;
  physics_detail::SimulationWorld world{&dispatcher, &broadphase, &solver, &configuration};
  physics_detail::LayerFilter filter;

  std::vector<Collider*> colliders;  // registration order
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> dirtyColliders;
  std::vector<Rigidbody*> dirtyBodies;
  std::vector<Joint*> joints;  // registration order
  bool jointsPending = false;  // some joint may be buildable now
  uint64_t nextId = 1;
  std::vector<physics_detail::PairRecord> pairs;  // touching after the last step, by key
  std::vector<physics_detail::RestBody> restBodies;  // dynamic bodies, for settled-island sleeping
  std::vector<physics_detail::RestState> restStates;
  std::vector<uint64_t> restIds;                     // body ids of restStates, to keep them across steps
  // Scratch lists of the next step's rest bookkeeping (kept to spare allocations).
  std::vector<physics_detail::RestBody> nextRestBodies;
  std::vector<physics_detail::RestState> nextRestStates;
  std::vector<uint64_t> nextRestIds;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void MarkDirty(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void MarkDirty(Rigidbody& body);
  void Register(Joint& joint);
  void Unregister(Joint& joint);
  // Builds the joints whose bodies are both in the world (one of them dynamic).
  void BuildJoints();
  void DropJoint(Joint& joint);
  // Takes down the joints that hold `body` (it leaves the world or changes); they are built again
  // once it is back.
  void DropJointsOf(const btRigidBody& body);
  // Re-attaches the colliders below a node (a body appeared or went away there).
  void MarkSubtreeDirty(Node& node);

  void Flush();
  void Sync();
  void Step(float seconds);

  void RefreshCollider(Collider& collider);
  void RebuildBody(Rigidbody& body);
  void EnsureShape(Collider& collider);
  void DetachFromBody(Collider& collider);
  void RemoveOwnObject(Collider& collider);
  void PlaceOwnObject(Collider& collider);
  void RemoveBody(Rigidbody& body);
  void AddBody(Rigidbody& body);
  void ApplyBodySettings(Rigidbody& body);
  void ApplyMass(Rigidbody& body);
  // Wakes a dynamic body (thawing it when frozen).
  void Wake(Rigidbody& body);
  // Wakes the sleeping and frozen bodies whose bounds touch the object's (it is about to leave the
  // world or change: what it held up must not stay in the air).
  void WakeNeighbours(btCollisionObject& object);
  Rigidbody* FindBodyFor(const Collider& collider) const;
  int GroupOf(int layer) const;
  int MaskOf(int layer) const;
  void ReaddAll();

  // The dynamic bodies in the world now, in registration order, with the rest records they carry
  // (fresh ones for bodies that were not dynamic at the last step).
  void CollectRestBodies(std::vector<physics_detail::RestBody>& outBodies, std::vector<physics_detail::RestState>& outStates,
                         std::vector<uint64_t>& outIds) const;
  void WriteBack();
  void ReportContacts();
  bool HasHandlers(Collider& collider);
};

}  // namespace engine
