// Internal to the physics unit (never include it from outside src/platform/physics/): the Bullet
// objects behind colliders, bodies and the world, and conversions.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/worker_pool.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Flags kept in btCollisionObject::getUserIndex2() (objects made here set it to 0 first: Bullet's
// default is -1). A frozen body is a dynamic body that came to rest and was made immovable (see
// PhysicsSettings::freezeRestedBodies); a wake request thaws it after the step.
enum ObjectFlags : int { kObjectHasBody = 1, kObjectTrigger = 2, kObjectFrozen = 4, kObjectWakeRequest = 8 };

inline bool IsFrozen(const btCollisionObject& object) { return (object.getUserIndex2() & kObjectFrozen) != 0; }

// Rested dynamic body -> immovable and asleep: Bullet then treats it as static scenery, so it no
// longer joins its neighbours' island, and the settled part of a pile costs nothing while the
// rest still moves.
void Freeze(btRigidBody& body);
// Back to a dynamic, awake body with the given mass and local inertia (what it had before).
void Thaw(btRigidBody& body, btScalar mass, const btVector3& inertia);
// `body` and the dynamic bodies (frozen ones included) held to it by joints, directly or through
// others: a jointed group (a ragdoll) freezes and thaws as one.
void JointGroup(btRigidBody& body, std::vector<btRigidBody*>& out);

// A collider's Bullet shape for one scale, with what the body needs to place it.
struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  btTransform offset = btTransform::getIdentity();  // shape frame in the node frame (world units)
  double volume = 0.0;
  glm::vec3 centroid{0.0f};  // centre of the volume in the node frame
  // Storage of triangle meshes (Bullet keeps pointers into it).
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btStridingMeshInterface> meshInterface;
};

struct ColliderLink {
  PhysicsWorld* world = nullptr;
  uint64_t id = 0;
  Rigidbody* body = nullptr;  // the body whose shape this collider is part of, or that carries it
  bool inBodyShape = false;   // solid part of the body's shape (no own object)
  bool dirty = false;
  bool shapeStale = true;
  bool builtForBody = false;  // shape made for a body (meshes are convex there)
  glm::vec3 builtScale{0.0f};
  ShapeBuild build;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  bool objectInWorld = false;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  int lastLayer = -1;
  uint64_t syncedVersion = 0;  // the node's transform version when its scale and place were last mirrored
  // Whether the nodes involved carry contact handlers.
  uint64_t handlerScanKey = ~uint64_t{0};  // ContactHandler::placement() at the last look
  const Node* handlerScanBody = nullptr;
  bool hasHandlers = false;
};

// Kinematic bodies are driven through their motion state, so Bullet knows how fast they move.
class NodeMotionState final : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& transform) const override { transform = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyLink {
  PhysicsWorld* world = nullptr;
  uint64_t id = 0;
  bool dirty = false;
  std::unique_ptr<btRigidBody> body;
  NodeMotionState motion;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<Collider*> colliders;  // solid colliders in the shape, by id
  glm::vec3 centerOfMass{0.0f};      // in the node frame
  float minExtent = 0.1f;            // smallest half size, for continuous detection
  bool inWorld = false;
  bool wasActive = true;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  int lastLayer = -1;
  uint64_t syncedVersion = 0;  // the node's transform version when its place was last mirrored
  glm::vec3 preStepVelocity{0.0f};
  btVector3 localInertia{0, 0, 0};   // of the dynamic body (kept while it is frozen)
};

// A joint's Bullet constraint, built while both its bodies are in the world.
struct JointLink {
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
};

// Smoothed speeds and rest time of one dynamic body, for settled-island sleeping.
struct RestState {
  float linear = 0.0f, angular = 0.0f;  // smoothed speeds
  float rested = 0.0f;                  // seconds under the thresholds
  bool asleep = false;                  // asleep after the last step (waking starts afresh)
  // Where the body was when its rest began: a body may only freeze where it rested, so that a
  // structure tipping over too slowly to pass the thresholds is not stopped half way.
  btVector3 restOrigin{0, 0, 0};
  btQuaternion restRotation = btQuaternion::getIdentity();
  float still = 0.0f;  // seconds since then
  // Normal impulse per step the body took from awake dynamic bodies (last step; and when it froze).
  float load = 0.0f, frozenLoad = 0.0f;
  // A jointed body takes the load of its first frozen step as what it holds: frozen, its group
  // carries more of the pile on it than it did while it gave way under it.
  bool adoptLoad = false;
  bool restlessNeighbour = false;  // touched an awake body that was moving (last step)
};

// A dynamic body in the world, with the mass and local inertia it has when not frozen.
struct RestBody {
  btRigidBody* body = nullptr;
  btScalar mass = 1.0f;
  btVector3 inertia{1.0f, 1.0f, 1.0f};
};

// After a step: thaws frozen bodies that something moving touched, updates each body's rest
// state, freezes the bodies that rested for the sleep time (when the settings freeze rested
// bodies; jointed groups once all their bodies have), and puts to sleep the islands whose bodies
// have all rested. `bodies` and `states` run in parallel (dynamic bodies in the world only).
void SleepSettledIslands(const std::vector<RestBody>& bodies, std::vector<RestState>& states, btDispatcher& dispatcher,
                         const PhysicsSettings& settings, float seconds);

// Bullet's dispatcher with the narrow phase spread over worker threads (contact_dispatcher.cpp),
// and its manifolds in a fixed order after every pass: those with contact points first, by the
// broadphase ids of their two objects. So the solver, the islands and the contact reports see the
// same contacts in the same order however many threads ran the pass and whatever order the
// broadphase found the pairs in (which depends on the world's history). Until a manifold is made
// or released, getNumManifolds() counts only those with contact points.
class ContactDispatcher final : public btCollisionDispatcher {
 public:
  explicit ContactDispatcher(btCollisionConfiguration* configuration);
  ~ContactDispatcher() override;
  // Threads running the narrow phase, the caller's included (0: the machine's cores, up to 8).
  void SetWorkerThreads(int threads);
  int workerThreads() const { return m_pool.threadCount(); }

  void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info, btDispatcher* dispatcher) override;
  int getNumManifolds() const override;
  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override;
  void releaseManifold(btPersistentManifold* manifold) override;

 private:
  struct Slot {
    bool empty;
    uint64_t key;
    int index;
    bool operator<(const Slot& other) const { return std::tie(empty, key, index) < std::tie(other.empty, other.key, other.index); }
  };
  void Arrange();

  WorkerPool m_pool;
  int m_touching = -1;  // manifolds with contact points at the front; -1: count them all
  std::vector<btBroadphasePair*> m_parallel;
  btManifoldArray m_scratch;
  std::vector<Slot> m_order;
  std::vector<btPersistentManifold*> m_arranged;
};

// Bullet's world, which thaws frozen bodies that something moving is about to hit before the
// step's islands are made and solved (so the hit body takes the blow as a dynamic body; the
// rest of the freezing policy runs after the step, in SleepSettledIslands).
//
// Its islands join the bodies that touch (manifolds with contact points, in the dispatcher's
// order) rather than those whose broadphase bounds overlap: the bounds are padded and kept or
// dropped lazily, so which pairs exist depends on the world's history, and islands made from them
// would too.
class SimulationWorld final : public btDiscreteDynamicsWorld {
 public:
  SimulationWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);
  // For copies of a world: the dynamic bodies in the order they are integrated.
  btAlignedObjectArray<btRigidBody*>& integratedBodies() { return m_nonStaticRigidBodies; }
  // The dynamic bodies as listed for the last SleepSettledIslands; null: nothing is frozen.
  const std::vector<RestBody>* restBodies = nullptr;

 protected:
  void calculateSimulationIslands() override;
};

// Box-box pairs of the dispatcher keep their contact points while two slow boxes keep their
// relative place (`reuse`; box_contacts.cpp), or use Bullet's own algorithm. Pairs made before a
// switch keep the algorithm they were made with until they part.
void UseCachedBoxContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration, bool reuse);

// Bullet's sequential impulse solver with the rows solved in SSE (contact_solver.cpp).
class ContactSolver final : public btSequentialImpulseConstraintSolver {
 public:
  ContactSolver();

 protected:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  // Contacts only (no joints, no shuffled or interleaved order): the rows inline, in Bullet's order.
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  // Rows for the contact points: Bullet's arithmetic, operation for operation, without the
  // branches and calls for features the game never turns on (rolling friction, anisotropic
  // friction, per-point stiffness, friction anchors, two friction directions), which go to
  // Bullet's own code, manifold by manifold.
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  // The split-impulse passes over the rows that push bodies apart only (Bullet walks every
  // contact row and skips the others one by one); the same results.
  void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                     int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  void ConvertPlainContact(btPersistentManifold& manifold, const btContactSolverInfo& info);
  btAlignedObjectArray<int> m_penetrating;  // rows with a push to give, in solving order
};

// The shape of a solid convex hull whose corners are given around its centroid: the hull shrunk
// by `margin` and rounded by it again, so that its size stays true (mesh colliders, bare worlds).
std::unique_ptr<btConvexHullShape> MakeHullShape(const std::vector<glm::vec3>& centred, float margin);

// Collider from a hit: a compound's child by index, otherwise the object's own shape.
Collider* ResolveCollider(const btCollisionObject* object, int childIndex);

// Collision configuration with pools big enough for a collapsing building (Bullet's 4,096
// manifolds overflow into the heap at the moment of impact).
btDefaultCollisionConstructionInfo CollisionPools();

// Solver settings shared by the scene world and the bare world.
void ApplySolverSettings(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings);

}  // namespace engine::physics_detail
