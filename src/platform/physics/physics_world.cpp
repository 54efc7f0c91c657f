/*
 * Keeps a Bullet world in step with the scene: poses, scales and layers of nodes go in before a
 * step, simulated poses of dynamic bodies come back after it, and contact handlers are called
 * last. Registering a collider or body just puts it on a dirty list; Flush later builds shapes,
 * then bodies from them, then joints. A solid collider under a body becomes part of that body's
 * shape, while other colliders get a collision object of their own. Bullet holds raw pointers to
 * shapes, so an object must leave the world before its shape is freed. Ids given at registration
 * fix the order of compound children and contact pairs.
 */
#include "platform/physics/physics_world.h"

#include "platform/log/log.h"
#include "platform/physics/contact_handler.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"
#include "platform/scene/runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

// Bullet's global sleeping delay (seconds under the thresholds before deactivation).
extern btScalar gDeactivationTime;

namespace engine {

using namespace physics_detail;

namespace {
PhysicsWorld* g_world = nullptr;

// World scale read back from a rotated node's matrix wobbles in the last bits: only a real change
// rebuilds a shape.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  // The tolerance is relative, with a tiny floor so that axes scaled to zero still compare equal.
  // At scale 2 the limit is about 2e-5: 2.00001 counts as the same scale, 2.0001 does not.
  const glm::vec3 limit = 1e-5f * glm::max(glm::abs(a), glm::abs(b)) + 1e-9f;
  return d.x <= limit.x && d.y <= limit.y && d.z <= limit.z;
}
}  // namespace

Node* RaycastHit::node() const { return collider ? collider->nodePtr() : nullptr; }
Node* Collision::node() const { return collider ? collider->nodePtr() : nullptr; }

namespace physics_detail {

// Bullet asks this when two bounding boxes start to overlap; a refused pair never reaches the
// narrow phase. Each side's group must be in the other's mask, so a body added with group 0 and
// mask 0 pairs with nothing.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (!o0 || !o1) return true;
  // Frozen bodies are dynamic bodies at rest: they pair like the dynamic ones.
  if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject() || IsFrozen(*o0) || IsFrozen(*o1)) return true;
  // Two objects that are not simulated pair only for trigger reports. The flags are joined, so
  // they may come from different objects: a static trigger and a kinematic body pair, and so do a
  // trigger carried by a body and a static wall, but two static triggers do not.
  const int flags = o0->getUserIndex2() | o1->getUserIndex2();
  return (flags & kObjectTrigger) && (flags & kObjectHasBody);
}

// Finds the collider through the user pointer that EnsureShape puts on its shape. In a compound
// the child index picks the shape; without a valid index the answer is clear only when there is a
// single child, and with several the result is null. Callers must be ready for null.
Collider* ResolveCollider(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape && shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex >= 0 && childIndex < compound->getNumChildShapes()) {
      return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    if (compound->getNumChildShapes() == 1) return static_cast<Collider*>(compound->getChildShape(0)->getUserPointer());
    return nullptr;
  }
  return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

btDefaultCollisionConstructionInfo CollisionPools() {
  // Both pools are sized for scenes with thousands of touching pairs, so that manifolds and
  // collision algorithms come from preallocated memory instead of separate heap allocations during
  // a step.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 16384;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
  return info;
}

void ApplySolverSettings(btDiscreteDynamicsWorld& world, const PhysicsSettings& settings) {
  world.setGravity(ToBt(settings.gravity));
  btContactSolverInfo& info = world.getSolverInfo();
  // At least one iteration, even for a zero or negative setting: without any, the solver would not
  // resolve contacts.
  info.m_numIterations = std::max(1, settings.solverIterations);
  info.m_splitImpulse = settings.splitImpulse ? 1 : 0;
  info.m_warmstartingFactor = settings.warmStartingFactor;
  // The mode is built from nothing instead of added to the current one, so that turning a setting
  // off also clears its bit.
  int mode = SOLVER_SIMD;
  if (settings.warmStarting) mode |= SOLVER_USE_WARMSTARTING;
  if (settings.frictionDirectionCaching) mode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
  info.m_solverMode = mode;
  // The cast lets this function serve worlds with another dispatcher as well; those simply have no
  // worker threads to set.
  if (auto* contacts = dynamic_cast<ContactDispatcher*>(world.getDispatcher())) contacts->SetWorkerThreads(settings.workerThreads);
  // Only moving objects need their bounds refreshed each step; moved static ones are refreshed
  // where they are moved.
  world.setForceUpdateAllAabbs(false);
}

}  // namespace physics_detail

// --- world

PhysicsWorld::Impl::Impl(PhysicsWorld& world) : owner(world) {
  // The filter has to be in place before the first object is added, because pairs are found as
  // objects enter the broadphase. The parameter hides the member of the same name, hence `this->`.
  this->world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() = default;

PhysicsWorld::PhysicsWorld(Runtime& runtime, PhysicsSettings settings)
    : m_runtime(runtime), m_settings(settings), m_impl(std::make_unique<Impl>(*this)) {
  assert(!g_world && "Only one PhysicsWorld may be live at a time: destroy the previous one first");
  g_world = this;
  // Solver and detector settings go in before anything is adopted. Registration below only marks
  // objects dirty, so their Bullet counterparts appear at the first Flush, with these settings.
  ApplySolverSettings(m_impl->world, m_settings);
  UseCachedBoxContacts(m_impl->dispatcher, m_impl->configuration, m_settings.reuseBoxContacts);
  m_runtime.AddStage(FramePhase::PhysicsStep, this);
  // Adopt what is already live in the scenes (a world made after its scene was built).
  auto adopt = [this](Scene* scene) {
    if (!scene) return;
    for (const auto& root : scene->roots()) {
      root->VisitSubtree([this](Node& node) {
        if (!node.activeInHierarchy()) return false;
        // The order of bodies and colliders does not matter here: a collider looks for its body
        // when it is refreshed, and by then every live body of the scene has been registered.
        for (auto* body : node.GetComponents<Rigidbody>()) {
          if (body->isActiveAndEnabled()) m_impl->Register(*body);
        }
        for (auto* collider : node.GetComponents<Collider>()) {
          if (collider->isActiveAndEnabled()) m_impl->Register(*collider);
        }
        return true;
      });
    }
  };
  adopt(runtime.activeScene());
  adopt(&runtime.persistentScene());
}

PhysicsWorld::~PhysicsWorld() {
  // The stage goes first, so the runtime cannot step a world that is being taken apart. Unregister
  // removes its argument from the list it was taken from, which is what ends the loops below.
  // Bodies go last, so that joints and colliders let go of them while they are still registered.
  m_runtime.RemoveStage(FramePhase::PhysicsStep, this);
  // Components outlive the world here: let go of them (they turn inert).
  while (!m_impl->joints.empty()) m_impl->Unregister(*m_impl->joints.back());
  while (!m_impl->colliders.empty()) m_impl->Unregister(*m_impl->colliders.back());
  while (!m_impl->bodies.empty()) m_impl->Unregister(*m_impl->bodies.back());
  m_impl.reset();
  if (g_world == this) g_world = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  assert(g_world && "No live PhysicsWorld: create one after the Runtime");
  return *g_world;
}

PhysicsWorld* PhysicsWorld::Current() { return g_world; }

void PhysicsWorld::SetSettings(const PhysicsSettings& settings) {
  // Compared before the old settings are overwritten. The margin is built into the shapes, so a
  // change of it means building them again; the other settings can be applied to existing bodies.
  const bool marginChanged = settings.collisionMargin != m_settings.collisionMargin;
  m_settings = settings;
  ApplySolverSettings(m_impl->world, m_settings);
  UseCachedBoxContacts(m_impl->dispatcher, m_impl->configuration, m_settings.reuseBoxContacts);
  // ApplyBodySettings ends by activating the body, so every built body wakes here, even when the
  // new settings equal the old ones.
  for (Rigidbody* body : m_impl->bodies) m_impl->ApplyBodySettings(*body);
  if (marginChanged) {
    for (Collider* collider : m_impl->colliders) {
      collider->m_link->shapeStale = true;
      m_impl->MarkDirty(*collider);
    }
  }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  m_settings.gravity = gravity;
  m_impl->world.setGravity(ToBt(gravity));
  // Bullet passes new world gravity on to active bodies only. Going through the bodies again also
  // reaches sleeping and frozen ones and wakes them, so a settled pile reacts to the change.
  for (Rigidbody* body : m_impl->bodies) m_impl->ApplyBodySettings(*body);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (m_matrix.Collides(layerA, layerB) == collide) return;
  m_matrix.SetCollides(layerA, layerB, collide);
  // Bullet copies the group and mask when an object is added, and pairs that already exist are not
  // filtered again. Taking everything out and putting it back applies the new matrix; the early
  // return above spares that work when nothing changes.
  m_impl->ReaddAll();
}

void PhysicsWorld::RunStage(FramePhase phase, Runtime&, float deltaSeconds) {
  if (phase == FramePhase::PhysicsStep) Simulate(deltaSeconds);
}

void PhysicsWorld::Simulate(float seconds) {
  m_impl->Step(seconds);
  // A call with zero seconds still brings node changes into the world, since Step syncs before it
  // looks at the time, but it is not counted as a step.
  if (seconds > 0) ++m_stepCount;
}

void PhysicsWorld::SyncTransforms() { m_impl->Sync(); }

size_t PhysicsWorld::bodyCount() const { return m_impl->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return m_impl->colliders.size(); }

size_t PhysicsWorld::dynamicBodyCount() const {
  // Counts registered bodies by their kinematic setting, so one that is still waiting for its
  // first Flush is included.
  return static_cast<size_t>(std::count_if(m_impl->bodies.begin(), m_impl->bodies.end(), [](Rigidbody* b) { return !b->isKinematic(); }));
}

uint64_t PhysicsWorld::StateHash() const {
  uint64_t hash = 0xCBF29CE484222325ull;
  const auto mix = [&hash](float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Bytes are taken by shifting, lowest first, which gives the same hash whatever the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFFu;
      hash *= 0x100000001B3ull;
    }
  };
  for (Rigidbody* body : m_impl->bodies) {
    const auto& link = *body->m_link;
    if (!link.body || !link.inWorld) {
      // A body outside the world still adds a value, so the hash depends on its place in the list.
      mix(0.0f);
      continue;
    }
    const btRigidBody& rigid = *link.body;
    const btTransform& transform = rigid.getWorldTransform();
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) mix(transform.getBasis()[row][column]);
    }
    for (int axis = 0; axis < 3; ++axis) {
      mix(transform.getOrigin()[axis]);
      mix(rigid.getLinearVelocity()[axis]);
      mix(rigid.getAngularVelocity()[axis]);
    }
  }
  return hash;
}

size_t PhysicsWorld::sleepingBodyCount() const {
  size_t count = 0;
  for (Rigidbody* body : m_impl->bodies) {
    const auto& link = *body->m_link;
    if (!body->isKinematic() && link.body && link.inWorld && !link.body->isActive()) ++count;
  }
  return count;
}

// --- registration

void PhysicsWorld::Impl::Register(Collider& collider) {
  auto& link = *collider.m_link;
  // A collider belongs to one world at most; registering it again changes nothing.
  if (link.world) return;
  link.world = &owner;
  // Ids only grow and are shared by colliders and bodies. Pair keys, the order of a body's shapes
  // and the matching of rest states from one step to the next all rely on that.
  link.id = nextId++;
  link.shapeStale = true;
  colliders.push_back(&collider);
  MarkDirty(collider);
}

void PhysicsWorld::Impl::Unregister(Collider& collider) {
  auto& link = *collider.m_link;
  if (link.world != &owner) return;
  // The order matters: the collider's shape has to be out of the body's compound and out of its
  // own object before `build` is reset, because Bullet would otherwise be left with pointers to
  // freed shapes.
  DetachFromBody(collider);
  RemoveOwnObject(collider);
  link.object.reset();
  link.build = ShapeBuild{};
  link.shapeStale = true;
  link.world = nullptr;
  link.dirty = false;
  link.lastLayer = -1;
  std::erase(colliders, &collider);
  std::erase(dirtyColliders, &collider);
}

void PhysicsWorld::Impl::MarkDirty(Collider& collider) {
  auto& link = *collider.m_link;
  // The flag mirrors membership in the list, so a collider changed many times between two steps is
  // listed once and refreshed once. Colliders of no world, or of another one, are ignored.
  if (link.world != &owner || link.dirty) return;
  link.dirty = true;
  dirtyColliders.push_back(&collider);
}

void PhysicsWorld::Impl::Register(Rigidbody& body) {
  auto& link = *body.m_link;
  if (link.world) return;
  link.world = &owner;
  link.id = nextId++;
  bodies.push_back(&body);
  MarkDirty(body);
  // Colliders at or below this node may so far have been static objects or parts of a body higher
  // up. Refreshing them lets each find its nearest body again.
  MarkSubtreeDirty(body.node());
}

void PhysicsWorld::Impl::Unregister(Rigidbody& body) {
  auto& link = *body.m_link;
  if (link.world != &owner) return;
  if (link.body) {
    // Velocities move back to the component before the Bullet body is destroyed. If the component
    // is registered again later, RebuildBody starts the new body with them.
    body.m_velocity = ToGlm(link.body->getLinearVelocity());
    body.m_angularVelocity = ToGlm(link.body->getAngularVelocity());
  }
  RemoveBody(body);
  for (Collider* collider : link.colliders) {
    collider->m_link->body = nullptr;
    collider->m_link->inBodyShape = false;
    MarkDirty(*collider);
  }
  link.colliders.clear();
  // Triggers carried by the body become static.
  for (Collider* collider : colliders) {
    // The body's own list holds solid colliders only, so the triggers it carries are found by
    // searching all colliders.
    if (collider->m_link->body == &body) {
      collider->m_link->body = nullptr;
      MarkDirty(*collider);
    }
  }
  // The body goes before the compound it points at, and the compound before any of its child
  // shapes can be rebuilt.
  link.body.reset();
  link.compound.reset();
  link.world = nullptr;
  link.dirty = false;
  std::erase(bodies, &body);
  std::erase(dirtyBodies, &body);
  // During teardown the node may already be gone. Otherwise its colliders look for a body again,
  // which may be one further up the tree.
  if (body.nodePtr() && !body.node().IsDestroyed()) MarkSubtreeDirty(body.node());
}

void PhysicsWorld::Impl::MarkDirty(Rigidbody& body) {
  auto& link = *body.m_link;
  if (link.world != &owner || link.dirty) return;
  link.dirty = true;
  dirtyBodies.push_back(&body);
}

void PhysicsWorld::Impl::MarkSubtreeDirty(Node& node) {
  node.VisitSubtree([this](Node& item) {
    for (const auto& component : item.components()) {
      if (auto* collider = dynamic_cast<Collider*>(component.get())) MarkDirty(*collider);
    }
    return true;
  });
}

Rigidbody* PhysicsWorld::Impl::FindBodyFor(const Collider& collider) const {
  // The search starts at the collider's own node, so the nearest registered body wins. A body that
  // is not registered in this world is passed over: its colliders then join a registered body on a
  // parent, or become static.
  for (const Node* node = collider.nodePtr(); node; node = node->parent()) {
    for (const auto& component : node->components()) {
      auto* body = dynamic_cast<Rigidbody*>(component.get());
      if (body && body->m_link->world == &owner) return body;
    }
  }
  return nullptr;
}

// The group is the single bit of the layer, and the mask is that layer's row of the collision
// matrix. The casts only fit the bits into Bullet's int filters.
int PhysicsWorld::Impl::GroupOf(int layer) const { return static_cast<int>(LayerBit(layer)); }
int PhysicsWorld::Impl::MaskOf(int layer) const { return static_cast<int>(owner.m_matrix.Row(layer)); }

// --- building

void PhysicsWorld::Impl::EnsureShape(Collider& collider) {
  // Builds the collider's shape again if it is stale, if the node's scale really changed, or if it
  // now has to serve a body instead of a static object or the reverse. `link.body` must be up to
  // date before the call. The scale is taken without its sign, so a mirrored node gets a shape of
  // the same size.
  auto& link = *collider.m_link;
  const glm::vec3 scale = glm::abs(collider.node().lossyScale());
  const bool forBody = link.body && !collider.isTrigger();
  if (!link.shapeStale && SameScale(scale, link.builtScale) && forBody == link.builtForBody) return;
  // The old shape may sit in a body's compound: take it out first.
  if (link.inBodyShape && link.body) {
    RemoveBody(*link.body);
    MarkDirty(*link.body);
  }
  // Assigning a new ShapeBuild frees the old shape, so the object is taken out of the world and
  // stripped of its shape pointer first. BuildShape must supply a shape, as it is used right after
  // without a check.
  RemoveOwnObject(collider);
  if (link.object) link.object->setCollisionShape(nullptr);
  link.build = ShapeBuild{};
  collider.BuildShape(scale, owner.m_settings.collisionMargin, forBody, link.build);
  link.builtForBody = forBody;
  link.build.shape->setUserPointer(&collider);
  link.builtScale = scale;
  link.shapeStale = false;
}

void PhysicsWorld::Impl::DetachFromBody(Collider& collider) {
  auto& link = *collider.m_link;
  if (link.body && link.inBodyShape) {
    // Only solid colliders sit in the body's list and shape. A trigger merely refers to its body,
    // so for it the two assignments at the end are enough.
    auto& bodyLink = *link.body->m_link;
    std::erase(bodyLink.colliders, &collider);
    // The compound points at this collider's shape: out of the world until it is rebuilt.
    RemoveBody(*link.body);
    MarkDirty(*link.body);
  }
  link.body = nullptr;
  link.inBodyShape = false;
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider& collider) {
  auto& link = *collider.m_link;
  if (link.object && link.objectInWorld) {
    // Bodies resting on a solid collider must wake, or they would sleep on in mid-air once it is
    // gone. This comes before the removal because WakeNeighbours needs the object to be in the
    // broadphase still. Triggers hold nothing up.
    if (!collider.isTrigger()) WakeNeighbours(*link.object);
    world.removeCollisionObject(link.object.get());
  }
  link.objectInWorld = false;
}

void PhysicsWorld::Impl::PlaceOwnObject(Collider& collider) {
  auto& link = *collider.m_link;
  const Node& node = collider.node();
  if (!link.object) link.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *link.object;
  object.setCollisionShape(link.build.shape.get());
  // The object is reused when a collider is placed again, so the bits of its former role are
  // cleared before the new ones are set. A collider carried by a body becomes kinematic, any other
  // static; a trigger also gives no contact response.
  int flags = object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
  int userFlags = 0;
  if (link.body) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    userFlags |= kObjectHasBody;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  if (collider.isTrigger()) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    userFlags |= kObjectTrigger;
  }
  object.setCollisionFlags(flags);
  // LayerFilter and the contact report read these flags later. They must be set before the object
  // is added, because adding it may already ask the filter about pairs.
  object.setUserIndex2(userFlags);
  object.setFriction(collider.material().friction);
  object.setRestitution(collider.material().restitution);
  link.lastPosition = node.position();
  link.lastRotation = node.rotation();
  link.lastLayer = node.layer();
  // `offset` is the shape's own frame within the node. The interpolation transform gets the same
  // value, so the placing is not taken for a movement.
  object.setWorldTransform(MakeTransform(link.lastPosition, link.lastRotation) * link.build.offset);
  object.setInterpolationWorldTransform(object.getWorldTransform());
  world.addCollisionObject(&object, GroupOf(link.lastLayer), MaskOf(link.lastLayer));
  // Static objects need no per-step upkeep; triggers carried by a body are checked every step.
  object.forceActivationState(link.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  link.objectInWorld = true;
}

void PhysicsWorld::Impl::RefreshCollider(Collider& collider) {
  auto& link = *collider.m_link;
  link.dirty = false;
  if (link.world != &owner) return;
  Rigidbody* body = FindBodyFor(collider);
  const bool solidOfBody = body && !collider.isTrigger();
  // Catches a change of body as well as a change of kind. When a solid collider becomes a trigger
  // its body is the same, but it may no longer be part of the body's shape.
  if (link.body != body || link.inBodyShape != solidOfBody) DetachFromBody(collider);
  // Set before EnsureShape, which decides from `link.body` whether to build the shape for a body.
  link.body = body;
  EnsureShape(collider);
  if (solidOfBody) {
    RemoveOwnObject(collider);
    link.object.reset();
    if (!link.inBodyShape) {
      auto& list = body->m_link->colliders;
      // Inserted by id, so the order of a body's shapes does not depend on the order in which
      // colliders happened to be refreshed. Child indices and the summing of the centre of mass
      // then come out the same for the same registrations.
      list.insert(std::upper_bound(list.begin(), list.end(), &collider,
                                   [](Collider* a, Collider* b) { return a->m_link->id < b->m_link->id; }),
                  &collider);
      link.inBodyShape = true;
    }
    // The body leaves the world even if the collider was in it already, since its shape may just
    // have been replaced. It is now on the dirty list, and Flush rebuilds it once the pending
    // colliders are done.
    RemoveBody(*body);
    MarkDirty(*body);
  } else {
    RemoveOwnObject(collider);
    PlaceOwnObject(collider);
  }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
  auto& link = *body.m_link;
  // Joints refer to the Bullet body and have to go before it leaves. AddBody asks for joints to be
  // built again when the body returns. Neighbours are woken while the body still has its
  // broadphase entry.
  if (link.body) DropJointsOf(*link.body);
  if (link.body && link.inWorld) {
    WakeNeighbours(*link.body);
    world.removeRigidBody(link.body.get());
  }
  link.inWorld = false;
}

void PhysicsWorld::Impl::ApplyMass(Rigidbody& body) {
  auto& link = *body.m_link;
  btRigidBody& rb = *link.body;
  // A mass set on a frozen body thaws it (it stays asleep until woken).
  rb.setUserIndex2(rb.getUserIndex2() & ~(kObjectFrozen | kObjectWakeRequest));
  if (body.isKinematic()) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = rb.getCollisionShape();
    // A cube of side 1 has an inertia of m/6 about each axis, so a body of mass 12 gets 2. Without
    // this, a body with an empty shape would have no usable inertia and could not be turned.
    if (link.colliders.empty()) {
      const float m = body.mass() / 6.0f;  // a unit cube's, for a body with no solid shape
      inertia.setValue(m, m, m);
    } else {
      shape->calculateLocalInertia(body.mass(), inertia);
    }
    rb.setMassProps(body.mass(), inertia);
    // Kept because a frozen body is immovable to Bullet: Thaw is given this value and the
    // component's mass to make it movable again.
    link.localInertia = inertia;
  }
  // setMassProps changes only the local inertia; the world-space tensor that the solver uses has
  // to be worked out from it and the current rotation.
  rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::Wake(Rigidbody& body) {
  auto& link = *body.m_link;
  if (!link.body) return;
  // Its jointed partners thaw with it: frozen, they would hold it where it was.
  if (link.body->getNumConstraintRefs() > 0) {
    std::vector<btRigidBody*> group;
    JointGroup(*link.body, group);
    for (btRigidBody* member : group) {
      // The body itself is left for the branch below, and partners that are merely asleep need no
      // thawing.
      if (member == link.body.get() || !IsFrozen(*member)) continue;
      const Rigidbody& partner = *static_cast<const Rigidbody*>(member->getUserPointer());
      Thaw(*member, partner.mass(), partner.m_link->localInertia);
    }
  }
  if (IsFrozen(*link.body)) {
    Thaw(*link.body, body.mass(), link.localInertia);
  } else {
    link.body->activate(true);
  }
}

void PhysicsWorld::Impl::WakeNeighbours(btCollisionObject& object) {
  // An object that is not in the broadphase touches nothing. The box test below wakes bodies whose
  // bounds come near the object's, so now and then one wakes that was close without touching.
  if (!object.getBroadphaseHandle()) return;
  struct Waker final : btBroadphaseAabbCallback {
    Impl* impl = nullptr;
    btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      btRigidBody* body = other == self ? nullptr : btRigidBody::upcast(other);
      // Returning true keeps the search going. The flag check matters because only objects marked
      // as bodies carry a Rigidbody in their user pointer.
      if (!body || body->isActive() || body->isKinematicObject() || !(body->getUserIndex2() & kObjectHasBody)) return true;
      impl->Wake(*static_cast<Rigidbody*>(body->getUserPointer()));
      return true;
    }
  } waker;
  waker.impl = this;
  waker.self = &object;
  // Grown by the distance at which Bullet drops a contact, so that bodies which rest with a small
  // gap between the boxes are still found.
  const btScalar reach = gContactBreakingThreshold;
  const btVector3 grow(reach, reach, reach);
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  broadphase.aabbTest(lo - grow, hi + grow, waker);
}

// Brings every setting of the component to the Bullet body and wakes it. The order inside matters,
// and `minExtent` must already be known, which RebuildBody sees to. Safe to repeat: AddBody runs
// it twice.
void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody& body) {
  auto& link = *body.m_link;
  if (!link.body) return;
  btRigidBody& rb = *link.body;
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
  if (body.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (owner.m_settings.frictionAnchors && !body.isKinematic()) flags |= btCollisionObject::CF_HAS_FRICTION_ANCHOR;
  rb.setCollisionFlags(flags);
  rb.setUserIndex2(kObjectHasBody);  // not frozen any more: the mass is set again below
  // Kinematic bodies are driven through their motion state; dynamic ones need none (Bullet would
  // work out an interpolated transform for it after every step).
  btMotionState* motion = body.isKinematic() ? &link.motion : nullptr;
  if (rb.getMotionState() != motion) rb.setMotionState(motion);
  // Mass comes before gravity: Bullet stores gravity as a force worked out from the mass at the
  // time of the call, so a later change of mass would leave the body falling at the wrong rate.
  ApplyMass(body);
  if (body.useGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(owner.m_settings.gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setDamping(std::clamp(body.drag(), 0.0f, 1.0f), std::clamp(body.angularDrag(), 0.0f, 1.0f));
  rb.setSleepingThresholds(body.linearSleepThreshold(), body.angularSleepThreshold());
  const uint32_t c = body.constraints();
  // A factor of 0 stops the solver from changing velocity along that axis. With only
  // kFreezePositionY set the linear factor is (1, 0, 1).
  rb.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  if (body.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
    // `minExtent` is half the body's thinnest side. At 0.1 m, a body that moves more than 0.05 m
    // in one step is swept with a sphere of radius 0.08 m, so it cannot jump through a thin wall.
    // A threshold of 0 turns the sweep off.
    rb.setCcdMotionThreshold(link.minExtent * 0.5f);
    rb.setCcdSweptSphereRadius(link.minExtent * 0.8f);
  } else {
    rb.setCcdMotionThreshold(0.0f);
  }
  // A Bullet body has one friction and one restitution for its whole shape, so the solid collider
  // with the lowest id decides for all of them.
  const PhysicsMaterial material = link.colliders.empty() ? PhysicsMaterial{} : link.colliders.front()->material();
  rb.setFriction(material.friction);
  rb.setRestitution(material.restitution);
  // Both thresholds at zero or below mean that the body must stay awake. One of them alone does
  // not, since sleeping needs both speeds to be low.
  const bool neverSleeps = body.linearSleepThreshold() <= 0.0f && body.angularSleepThreshold() <= 0.0f;
  if (body.isKinematic()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (neverSleeps) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
    // Only a forced change gets a body out of DISABLE_DEACTIVATION; the plain activation at the
    // end would leave that state as it is.
    rb.forceActivationState(ACTIVE_TAG);
  }
  rb.activate(true);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
  auto& link = *body.m_link;
  if (!link.body || link.inWorld) return;
  const int layer = body.node().layer();
  link.lastLayer = layer;
  // A body without solid colliders is simulated but touches nothing.
  const bool solid = !link.colliders.empty();
  // Bullet sorts a body as dynamic or not when it is added, and resets its gravity and sleep
  // state there: settings go on before and again after.
  ApplyBodySettings(body);
  // With group and mask 0, LayerFilter refuses every pair of a body that has no solid collider.
  world.addRigidBody(link.body.get(), solid ? GroupOf(layer) : 0, solid ? MaskOf(layer) : 0);
  link.inWorld = true;
  if (!joints.empty()) jointsPending = true;
  ApplyBodySettings(body);
}

// Makes the Bullet body anew from the node's pose and its colliders' current shapes. The
// btRigidBody itself is kept if there is one and only gets another shape, so its velocity carries
// over; a first build takes the velocities stored in the component.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& body) {
  auto& link = *body.m_link;
  link.dirty = false;
  if (link.world != &owner) return;
  const Node& node = body.node();
  glm::vec3 velocity = body.m_velocity, angular = body.m_angularVelocity;
  if (link.body) {
    velocity = ToGlm(link.body->getLinearVelocity());
    angular = ToGlm(link.body->getAngularVelocity());
  }
  RemoveBody(body);

  const glm::vec3 bodyPosition = node.position();
  const glm::quat bodyRotation = node.rotation();
  const glm::quat inverseRotation = glm::inverse(bodyRotation);

  // Each collider's shape frame relative to the body's node.
  std::vector<btTransform> frames;
  frames.reserve(link.colliders.size());
  double totalVolume = 0.0;
  glm::dvec3 weighted(0.0);
  for (Collider* collider : link.colliders) {
    // If this has to build a shape after all, it marks the body dirty again and Flush goes round
    // once more. That ends, because by then the shape is up to date.
    EnsureShape(*collider);
    const Node& colliderNode = collider->node();
    btTransform relative = btTransform::getIdentity();
    if (&colliderNode != &node) {
      // With the body at height 1 and a child node at height 3, both unrotated, the child's shape
      // lies 2 above the body's node. A collider on the body's own node keeps the identity.
      relative = MakeTransform(inverseRotation * (colliderNode.position() - bodyPosition), inverseRotation * colliderNode.rotation());
    }
    frames.push_back(relative * collider->m_link->build.offset);
    const glm::vec3 centroid = ToGlm(relative * ToBt(collider->m_link->build.centroid));
    // The floor lets shapes without volume count too: a body made of flat shapes only still gets
    // the middle of them. For volumes 3 and 1 with centroids at x = 0 and x = 4, the centre of
    // mass is at (0 * 3 + 4 * 1) / 4 = 1.
    const double volume = std::max(collider->m_link->build.volume, 1e-9);
    totalVolume += volume;
    weighted += glm::dvec3(centroid) * volume;
  }
  link.centerOfMass = totalVolume > 0 ? glm::vec3(weighted / totalVolume) : glm::vec3(0.0f);

  btCollisionShape* shape = &link.empty;
  link.compound.reset();
  // Bullet turns a body about its origin and takes that for the centre of mass, so all shapes are
  // shifted back by it. The body's transform is shifted forward by the same amount further down,
  // and WriteBack undoes that for the node.
  const btTransform toCenter(btQuaternion::getIdentity(), ToBt(-link.centerOfMass));
  // A lone shape that already sits at the centre, unrotated, is used directly, which is cheaper
  // than a compound. In all other cases even one shape needs a compound to hold its offset.
  if (link.colliders.size() == 1 && (toCenter * frames[0]).getBasis() == btMatrix3x3::getIdentity() &&
      (toCenter * frames[0]).getOrigin().fuzzyZero()) {
    shape = link.colliders[0]->m_link->build.shape.get();
  } else if (!link.colliders.empty()) {
    link.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(link.colliders.size()));
    for (size_t i = 0; i < link.colliders.size(); ++i) {
      link.compound->addChildShape(toCenter * frames[i], link.colliders[i]->m_link->build.shape.get());
    }
    shape = link.compound.get();
  }
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  // The lower limit keeps very thin shapes from giving a sweep radius of almost nothing.
  link.minExtent = link.colliders.empty() ? 0.1f : std::max(0.01f, std::min({half.x(), half.y(), half.z()}));

  const btTransform transform = MakeTransform(bodyPosition, bodyRotation) * btTransform(btQuaternion::getIdentity(), ToBt(link.centerOfMass));
  link.motion.target = transform;
  if (!link.body) {
    btRigidBody::btRigidBodyConstructionInfo info(body.isKinematic() ? 0.0f : body.mass(), &link.motion, shape);
    link.body = std::make_unique<btRigidBody>(info);
    link.body->setUserPointer(&body);
  } else {
    link.body->setCollisionShape(shape);
  }
  link.body->setWorldTransform(transform);
  link.body->setInterpolationWorldTransform(transform);
  link.body->setLinearVelocity(body.isKinematic() ? btVector3(0, 0, 0) : ToBt(velocity));
  link.body->setAngularVelocity(body.isKinematic() ? btVector3(0, 0, 0) : ToBt(angular));
  // The interpolation state is set to the same pose and velocity, so the next step does not start
  // from where the body was before the rebuild.
  link.body->setInterpolationLinearVelocity(link.body->getLinearVelocity());
  link.body->setInterpolationAngularVelocity(link.body->getAngularVelocity());
  link.lastPosition = bodyPosition;
  link.lastRotation = bodyRotation;
  // Makes the next WriteBack write the pose once, even if the body falls asleep in its first step.
  link.wasActive = true;
  AddBody(body);
}

void PhysicsWorld::Impl::ReaddAll() {
  for (Rigidbody* body : bodies) {
    // Shapes and Bullet objects are kept; only the entry in the world is renewed, with a new group
    // and mask. What is not in the world now gets them when Flush adds it.
    if (body->m_link->inWorld) {
      RemoveBody(*body);
      AddBody(*body);
    }
  }
  for (Collider* collider : colliders) {
    if (collider->m_link->objectInWorld) {
      RemoveOwnObject(*collider);
      PlaceOwnObject(*collider);
    }
  }
}

void PhysicsWorld::Impl::Flush() {
  // Goes round until both lists are empty, because refreshing colliders marks bodies and
  // rebuilding a body can mark it again. Colliders come first, since a body is assembled from
  // their finished shapes.
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    // The list is moved away before it is walked, so that marks made meanwhile go into a fresh
    // list and do not upset the iteration.
    auto pendingColliders = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (Collider* collider : pendingColliders) {
      if (collider->m_link->dirty) RefreshCollider(*collider);
    }
    auto pendingBodies = std::move(dirtyBodies);
    dirtyBodies.clear();
    for (Rigidbody* body : pendingBodies) {
      if (body->m_link->dirty) RebuildBody(*body);
    }
  }
  // Joints are built last, when the bodies they connect are in the world again.
  if (jointsPending) BuildJoints();
}

void PhysicsWorld::Impl::Sync() {
  // Registrations and changed components come in first, so the loops below compare nodes against
  // up-to-date objects.
  Flush();
  // A node whose transform version is the one last mirrored has neither moved nor been scaled.
  for (Collider* collider : colliders) {
    auto& link = *collider->m_link;
    const Node& node = collider->node();
    const uint64_t version = node.transformVersion();
    const bool moved = version != link.syncedVersion;
    if (moved && !SameScale(glm::abs(node.lossyScale()), link.builtScale)) {
      // The synced version stays as it was, so the next Sync looks at this collider once more
      // after the shape has been rebuilt by the Flush below.
      link.shapeStale = true;
      MarkDirty(*collider);
      continue;
    }
    link.syncedVersion = version;
    // Solid colliders of a body have no object of their own; they move with the body, which the
    // second loop handles.
    if (!link.objectInWorld) continue;
    if (node.layer() != link.lastLayer) {
      RemoveOwnObject(*collider);
      PlaceOwnObject(*collider);
      continue;
    }
    if (!moved) continue;
    const glm::vec3 position = node.position();
    const glm::quat rotation = node.rotation();
    if (position == link.lastPosition && rotation == link.lastRotation) continue;
    link.lastPosition = position;
    link.lastRotation = rotation;
    const btTransform transform = MakeTransform(position, rotation) * link.build.offset;
    link.object->setWorldTransform(transform);
    link.object->setInterpolationWorldTransform(transform);
    // Static objects are left out of the per-step bounds update, so without this call queries and
    // contacts would still find the object in its old place.
    world.updateSingleAabb(link.object.get());
  }
  // Rebuilds what changed scale before bodies are compared. A body rebuilt here has taken its
  // node's current pose and counts as not moved in the next loop.
  Flush();
  for (Rigidbody* body : bodies) {
    auto& link = *body->m_link;
    if (!link.body || !link.inWorld) continue;
    const Node& node = body->node();
    if (node.layer() != link.lastLayer) {
      RemoveBody(*body);
      AddBody(*body);
    }
    const uint64_t version = node.transformVersion();
    if (version == link.syncedVersion) continue;
    link.syncedVersion = version;
    const glm::vec3 position = node.position();
    const glm::quat rotation = node.rotation();
    // The comparison is exact, which works because WriteBack stores the pose as the node returns
    // it. Otherwise the simulation's own writes would look like moves made by the program and wake
    // the body each step.
    if (position == link.lastPosition && rotation == link.lastRotation) continue;
    link.lastPosition = position;
    link.lastRotation = rotation;
    const btTransform transform = MakeTransform(position, rotation) * btTransform(btQuaternion::getIdentity(), ToBt(link.centerOfMass));
    // A kinematic body is moved by the step itself, which fetches this target through the motion
    // state. A dynamic body has no motion state and takes its place from the transform set below.
    link.motion.target = transform;
    // Queries see the new place at once. A kinematic body keeps its previous interpolation
    // transform, from which the next step works out how fast it moved; a dynamic one teleports.
    link.body->setWorldTransform(transform);
    if (!body->isKinematic()) link.body->setInterpolationWorldTransform(transform);
    world.updateSingleAabb(link.body.get());
    Wake(*body);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (Rigidbody* body : bodies) {
    auto& link = *body->m_link;
    if (!link.body || !link.inWorld || body->isKinematic()) continue;
    const bool active = link.body->isActive();
    // A body that fell asleep in this step is written one last time, so its node ends up at the
    // final pose. After that a sleeping body costs nothing here.
    if (active || link.wasActive) {
      const btTransform& transform = link.body->getWorldTransform();
      const glm::quat rotation = ToGlm(transform.getRotation());
      // Takes out the centre of mass that RebuildBody put in. With a centre of (1, 0, 0), a
      // quarter turn about z and the Bullet body at (5, 5, 0), the node goes to (5, 5, 0) - (0, 1,
      // 0) = (5, 4, 0).
      const glm::vec3 position = ToGlm(transform.getOrigin()) - rotation * link.centerOfMass;
      Node& node = body->node();
      // Moving the body's node does not scale the colliders on it: those mirrored before stay
      // mirrored. (Colliders on child nodes are looked at again by the next sync, which also
      // reads them clean: a version is only worth keeping for a node read since it last changed.)
      const uint64_t before = node.transformVersion();
      const bool bodySynced = link.syncedVersion == before;
      node.SetPositionAndRotation(position, rotation);
      // Read back instead of reusing the values just written: below a parent, the node may return
      // a pose that differs in its last bits.
      link.lastPosition = node.position();
      link.lastRotation = node.rotation();
      const uint64_t after = node.transformVersion();
      if (bodySynced) link.syncedVersion = after;
      for (Collider* collider : link.colliders) {
        auto& shape = *collider->m_link;
        if (collider->nodePtr() == &node && shape.syncedVersion == before) shape.syncedVersion = after;
      }
    }
    link.wasActive = active;
  }
}

void PhysicsWorld::Impl::CollectRestBodies(std::vector<RestBody>& outBodies, std::vector<RestState>& outStates,
                                            std::vector<uint64_t>& outIds) const {
  // Keep each body's rest state while the list of bodies changes.
  outBodies.clear();
  // The outputs must not be the current rest lists, which are read below; Step passes separate
  // ones and swaps them in afterwards.
  outStates.clear();
  outIds.clear();
  size_t cursor = 0;
  for (Rigidbody* body : bodies) {
    auto& link = *body->m_link;
    if (!link.body || !link.inWorld || body->isKinematic()) continue;
    while (cursor < restIds.size() && restIds[cursor] < link.id) ++cursor;
    outBodies.push_back({link.body.get(), body->mass(), link.localInertia});
    // Both lists ascend by id. With old ids 3, 5, 9 and bodies 3, 9, 12, the cursor skips 5, body
    // 9 keeps its state and body 12 starts with a fresh one. A body that was out of the world for
    // a step starts afresh too.
    outStates.push_back(cursor < restIds.size() && restIds[cursor] == link.id ? restStates[cursor] : RestState{});
    outIds.push_back(link.id);
  }
  // Registration order is id order, so the merge above stays linear.
}

void PhysicsWorld::Impl::Step(float seconds) {
  Sync();
  // Written this way round, the test also turns away a NaN.
  if (!(seconds > 0.0f)) return;
  for (Rigidbody* body : bodies) {
    auto& link = *body->m_link;
    // Taken before the solver changes it: contact reports give the speed at which bodies met, and
    // after the step a stopped body would show almost none.
    if (link.body) link.preStepVelocity = ToGlm(link.body->getLinearVelocity());
  }
  // The delay is one global variable of Bullet, not part of a world, so it is set again before
  // every step.
  gDeactivationTime = owner.m_settings.sleepTime;
  // With 0 substeps Bullet advances once by exactly `seconds`, with no fixed time step and no time
  // left over for the next call.
  world.stepSimulation(seconds, 0, seconds);
  if (owner.m_settings.settledIslandSleep || owner.m_settings.freezeRestedBodies) {
    CollectRestBodies(nextRestBodies, nextRestStates, nextRestIds);
    SleepSettledIslands(nextRestBodies, nextRestStates, dispatcher, owner.m_settings, seconds);
    restBodies.swap(nextRestBodies);
    restStates.swap(nextRestStates);
    restIds.swap(nextRestIds);
  }
  // The list collected after this step serves the next one. Null tells the world that there is
  // nothing to freeze or thaw.
  world.restBodies = owner.m_settings.freezeRestedBodies ? &restBodies : nullptr;
  // Nodes get their new poses before handlers run, so a handler sees the scene as it is after the
  // step.
  WriteBack();
  ReportContacts();
}

// --- contacts

bool PhysicsWorld::Impl::HasHandlers(Collider& collider) {
  auto& link = *collider.m_link;
  Node* bodyNode = link.body ? link.body->nodePtr() : nullptr;
  // Look again when a node gained its first handler or lost its last, or the collider moved to
  // another body: two lookups, never a search through components.
  const uint64_t key = ContactHandler::placement();
  if (key != link.handlerScanKey || bodyNode != link.handlerScanBody) {
    link.handlerScanKey = key;
    link.handlerScanBody = bodyNode;
    link.hasHandlers = ContactHandler::OnNode(collider.nodePtr()) || ContactHandler::OnNode(bodyNode);
  }
  return link.hasHandlers;
}

namespace {

enum class Phase { Enter, Stay, Exit };

// Refers to its record by index because both lists are moved to other variables after the events
// are made.
struct ContactEvent {
  Phase phase;
  size_t record;  // into the current or previous list
  bool fromPrevious;
};

// Calls `call(handler)` on the enabled contact handlers of a node, robust to anything the
// handlers do (the list is taken first; destroyed or disabled ones are skipped).
template <class Call>
void CallHandlers(Node* node, Call&& call) {
  if (!node || node->IsDestroyed()) return;
  std::vector<Ref<Component>> targets;
  for (const auto& component : node->components()) {
    if (dynamic_cast<ContactHandler*>(component.get())) targets.emplace_back(component.get());
  }
  for (auto& target : targets) {
    Component* component = target.get();
    if (!component || !component->isActiveAndEnabled()) continue;
    call(*dynamic_cast<ContactHandler*>(component));
  }
}

}  // namespace

void PhysicsWorld::Impl::ReportContacts() {
  using physics_detail::PairRecord;
  // Nobody listens: nothing to look for (and nobody to tell that past pairs ended).
  if (ContactHandler::liveCount() == 0) {
    // With the old pairs forgotten, a handler added later hears an enter for contacts that already
    // exist.
    pairs.clear();
    return;
  }
  // Handlers made since the last step are attached by now.
  ContactHandler::PlaceNewHandlers([](ContactHandler& handler) -> const void* {
    auto* component = dynamic_cast<Component*>(&handler);
    return component ? component->nodePtr() : nullptr;
  });
  std::vector<PairRecord> current;
  const float reach = owner.m_settings.contactOffset;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    // Most objects are one collider each: decide once per manifold whether anyone listens.
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    if (!o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound()) {
      Collider* c0 = ResolveCollider(o0, -1);
      Collider* c1 = ResolveCollider(o1, -1);
      if (!c0 || !c1 || (!HasHandlers(*c0) && !HasHandlers(*c1))) continue;
    }
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      // Bullet keeps points that are some way apart; only those within the contact offset count as
      // touching.
      if (point.getDistance() > reach) continue;
      Collider* c0 = ResolveCollider(manifold->getBody0(), point.m_index0);
      Collider* c1 = ResolveCollider(manifold->getBody1(), point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!HasHandlers(*c0) && !HasHandlers(*c1)) continue;
      // The lower id comes first, so a pair has one key whichever way round Bullet holds its
      // bodies. Colliders 7 and 4 are stored as (4, 7), with the normal turned to match.
      const bool swap = c1->m_link->id < c0->m_link->id;
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      const uint64_t k0 = a->m_link->id, k1 = b->m_link->id;
      // Searched from the end, because the points of one pair tend to come one after another. A
      // compound's manifold can hold points of several pairs, and one pair can have more than one
      // manifold, so points are gathered by key.
      auto it = std::find_if(current.rbegin(), current.rend(), [&](const PairRecord& r) { return r.key0 == k0 && r.key1 == k1; });
      PairRecord* record;
      if (it == current.rend()) {
        current.push_back({k0, k1, a, b, a->isTrigger() || b->isTrigger(), {}, glm::vec3(0.0f), {false, false}});
        record = &current.back();
      } else {
        record = &*it;
      }
      // Bullet's normal points from body 1 toward body 0.
      glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
      if (swap) normal = -normal;
      const glm::vec3 where = (ToGlm(point.getPositionWorldOnA()) + ToGlm(point.getPositionWorldOnB())) * 0.5f;
      record->points.push_back({where, normal, point.getDistance(), a, b});
      // Sums the normal impulses only; friction is not part of it. In the record both normal and
      // impulse are as `a` sees them.
      record->impulse += normal * point.getAppliedImpulse();
    }
  }
  // Trigger contacts get no solver response, so Bullet never discards points that sink deeper along
  // their normal: start their pairs afresh each step (sleeping pairs keep theirs, as they are not
  // looked at again until something wakes).
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const bool trigger = ((manifold->getBody0()->getUserIndex2() | manifold->getBody1()->getUserIndex2()) & kObjectTrigger) != 0;
    if (trigger && (manifold->getBody0()->isActive() || manifold->getBody1()->isActive())) manifold->clearManifold();
  }
  // Puts the pairs in key order, which the merge below needs. It also makes the order of handler
  // calls independent of Bullet's manifold order.
  std::sort(current.begin(), current.end(), [](const PairRecord& x, const PairRecord& y) {
    return x.key0 != y.key0 ? x.key0 < y.key0 : x.key1 < y.key1;
  });

  // Merge with the pairs of the previous step.
  std::vector<ContactEvent> events;
  size_t i = 0, j = 0;
  auto less = [](const PairRecord& x, const PairRecord& y) { return x.key0 != y.key0 ? x.key0 < y.key0 : x.key1 < y.key1; };
  // Walks both sorted lists at once. With (1,2) and (3,4) before and (1,2) and (2,5) now, it gives
  // a stay for (1,2), an enter for (2,5) and an exit for (3,4).
  while (i < current.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < current.size() && less(current[i], pairs[j]))) {
      events.push_back({Phase::Enter, i++, false});
    } else if (i == current.size() || less(pairs[j], current[i])) {
      events.push_back({Phase::Exit, j++, true});
    } else {
      // The marks of who has heard an enter carry over only while the pair stays of the same kind.
      // When it changes between solid and trigger it starts again with an enter.
      if (current[i].trigger == pairs[j].trigger) {
        current[i].entered[0] = pairs[j].entered[0];
        current[i].entered[1] = pairs[j].entered[1];
      }
      events.push_back({current[i].trigger == pairs[j].trigger ? Phase::Stay : Phase::Enter, i, false});
      ++i;
      ++j;
    }
  }
  std::vector<PairRecord> previous = std::move(pairs);
  pairs = std::move(current);
  // Marks set during the calls below have to last until the next step, so the events work on
  // `pairs` itself and not on a copy.
  std::vector<PairRecord>& now = pairs;

  PhysicsWorld* self = &owner;
  auto InWorld = [](const Ref<Collider>& collider, PhysicsWorld* world) {
    Collider* c = collider.get();
    return c && c->m_link->world == world;
  };
  for (const ContactEvent& event : events) {
    PairRecord& record = event.fromPrevious ? previous[event.record] : now[event.record];
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& mine = side == 0 ? record.a : record.b;
      const Ref<Collider>& theirs = side == 0 ? record.b : record.a;
      // A handler called earlier in this loop may have destroyed or disabled this collider, so it
      // is checked again for every side and, inside the calls, for every handler.
      if (!InWorld(mine, self)) continue;
      // Every side hears enter first, then stays, then one exit.
      Phase phase = event.phase;
      if (phase == Phase::Exit) {
        // A side that never got an enter gets no exit either. An exit needs only this side to be
        // alive; enter and stay need both.
        if (!record.entered[side]) continue;
      } else {
        if (!InWorld(theirs, self)) continue;
        if (!record.entered[side]) phase = Phase::Enter;
        record.entered[side] = true;
      }
      Collider* me = mine.get();
      Collider* other = theirs.get();
      Rigidbody* myBody = me->m_link->body;
      // Handlers may sit on the collider's node or on its body's node. When the two are the same
      // node the second entry is null, so no handler is called twice.
      Node* nodes[2] = {me->nodePtr(), myBody && myBody->nodePtr() != me->nodePtr() ? myBody->nodePtr() : nullptr};
      if (record.trigger) {
        for (Node* node : nodes) {
          CallHandlers(node, [&](ContactHandler& handler) {
            if (!InWorld(mine, self)) return;
            Collider* live = theirs.get();
            if (phase == Phase::Exit) {
              handler.OnTriggerExit(live);
            } else if (live && InWorld(theirs, self)) {
              phase == Phase::Enter ? handler.OnTriggerEnter(*live) : handler.OnTriggerStay(*live);
            }
          });
        }
        continue;
      }
      Collision collision;
      collision.collider = other;
      collision.thisCollider = me;
      collision.rigidbody = other && other->m_link->world == self ? other->m_link->body : nullptr;
      if (phase != Phase::Exit) {
        // Side 0 is `a`, as the record was written; for `b` normals and impulse are turned round.
        const float sign = side == 0 ? 1.0f : -1.0f;
        for (const ContactPoint& point : record.points) {
          collision.contacts.push_back({point.point, point.normal * sign, point.separation, me, other});
        }
        collision.impulse = record.impulse * sign;
        const glm::vec3 mine3 = myBody ? myBody->m_link->preStepVelocity : glm::vec3(0.0f);
        const glm::vec3 theirs3 = collision.rigidbody ? collision.rigidbody->m_link->preStepVelocity : glm::vec3(0.0f);
        // A ball that falls at 5 m/s onto a static floor hears (0, -5, 0) and the floor (0, 5, 0).
        // These are the bodies' linear velocities, without the share that spin adds at the contact
        // point.
        collision.relativeVelocity = mine3 - theirs3;
      }
      for (Node* node : nodes) {
        CallHandlers(node, [&](ContactHandler& handler) {
          if (!InWorld(mine, self)) return;
          if (phase == Phase::Exit) {
            // Fetched again for each handler, as the one before may have destroyed the other
            // collider; its body pointer is then dropped as well.
            collision.collider = theirs.get();
            if (!collision.collider) collision.rigidbody = nullptr;
            handler.OnCollisionExit(collision);
          } else if (InWorld(theirs, self)) {
            phase == Phase::Enter ? handler.OnCollisionEnter(collision) : handler.OnCollisionStay(collision);
          }
        });
      }
    }
  }
}

}  // namespace engine
