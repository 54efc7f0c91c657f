/*
 * Runs rigid bodies in a Bullet world of its own, filled either from a plain list of bodies or by
 * copying a live PhysicsWorld together with its contacts, sleep state and internal orders. Both
 * constructors fill the same Impl, where `dynamic` runs parallel to `bodies` and the rest records
 * cover the movable ones. Step then advances that world and applies the sleep pass and trigger
 * clearing after the solver has run. The remaining functions read results by body index or by
 * position among the dynamic bodies. BuildBodies turns the same kind of list into scene nodes,
 * whose poses HashTransforms folds in the same way as TransformHash.
 */
#include "platform/physics/bare_world.h"

#include "platform/mesh/convex_hull.h"
#include "platform/mesh/mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_handler.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <set>

extern btScalar gDeactivationTime;

namespace engine {

using namespace physics_detail;

// The order is fixed: ground first, bricks row by row from the bottom, ball last. That gives
// columns * rows + 2 bodies, which is what the reserve counts.
std::vector<BareBody> BrickWall(const BrickWallDesc& desc) {
  std::vector<BareBody> bodies;
  bodies.reserve(static_cast<size_t>(desc.columns * desc.rows) + 2);
  BareBody ground;
  ground.name = "Ground";
  ground.halfExtents = {60.0f, 0.5f, 60.0f};
  // Half a unit down with a half height of 0.5 puts the top of the ground at y = 0, where the
  // lowest row of bricks rests.
  ground.position = {0.0f, -0.5f, 0.0f};
  ground.mass = 0.0f;
  bodies.push_back(ground);
  const glm::vec3 s = desc.brickSize;
  const float width = s.x * static_cast<float>(desc.columns);
  for (int row = 0; row < desc.rows; ++row) {
    const float shift = (row % 2) ? s.x * 0.5f : 0.0f;  // running bond
    for (int column = 0; column < desc.columns; ++column) {
      BareBody brick;
      brick.name = "Brick";
      brick.halfExtents = s * 0.5f;
      // Rows are centred on x = 0 before the shift. With 4 columns of width 2, even rows have
      // centres at -3, -1, 1, 3 and odd rows at -2, 0, 2, 4.
      brick.position = {-width * 0.5f + s.x * (static_cast<float>(column) + 0.5f) + shift, s.y * (static_cast<float>(row) + 0.5f), 0.0f};
      brick.mass = 1.0f;
      brick.asleep = desc.wallAsleep;
      bodies.push_back(brick);
    }
  }
  BareBody ball;
  ball.name = "Ball";
  ball.shape = BareBody::Shape::Sphere;
  ball.radius = desc.ballRadius;
  ball.mass = desc.ballMass;
  // Starts at 40% of the wall's height, six units in front of it, and flies towards +z: ten rows
  // of height 0.5 put it at y = 2.
  ball.position = {0.0f, s.y * static_cast<float>(desc.rows) * 0.4f, -6.0f};
  ball.velocity = {0.0f, 2.0f, desc.ballSpeed};
  bodies.push_back(ball);
  return bodies;
}

// Member order matters because destruction runs in reverse: the world goes before the dispatcher,
// broadphase, solver and configuration it was given pointers to.
struct BareWorld::Impl {
  btDefaultCollisionConfiguration configuration{CollisionPools()};
  ContactDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  ContactSolver solver;
  SimulationWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PhysicsSettings settings;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  // Parallel to `bodies`: true for bodies that can move, including frozen ones, and false for
  // static and kinematic ones.
  std::vector<bool> dynamic;
  std::vector<RestBody> restBodies;
  std::vector<RestState> restStates;
  // Copies of a live world: its filter, its static colliders and triggers, kinematic bodies'
  // motion states, triangle-mesh storage, and the engine's bodies behind the dynamic ones.
  LayerFilter filter;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<NodeMotionState>> motions;
  std::vector<std::unique_ptr<ShapeBuild>> meshes;
  // One entry per dynamic body, in `bodies` order, null where no Rigidbody stands behind it. Stays
  // empty for a world built from a list.
  std::vector<Rigidbody*> sources;
  std::set<const btPersistentManifold*> filled;  // while copying contact points
  bool hasTriggers = false;
  bool clearTriggerPairs = true;  // as the world does while contact handlers live

  // Bodies and objects are declared after the world and so die before it. They are taken out here
  // first, or the world would be left holding dangling pointers.
  ~Impl() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }

  btCollisionShape* Clone(const btCollisionShape& shape);
};

namespace {
// The caller must have checked the shape type, since the cast is unchecked. The copy constructor
// also carries over the user pointer, which would still refer to the source shape's owner, so it
// is cleared.
template <class T>
std::unique_ptr<btCollisionShape> Copy(const btCollisionShape& shape) {
  auto copy = std::make_unique<T>(static_cast<const T&>(shape));
  copy->setUserPointer(nullptr);
  return copy;
}
}  // namespace

// The same shape with the same bits (built by the same calls where a plain copy would share
// storage).
btCollisionShape* BareWorld::Impl::Clone(const btCollisionShape& shape) {
  std::unique_ptr<btCollisionShape> copy;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: copy = Copy<btBoxShape>(shape); break;
    case SPHERE_SHAPE_PROXYTYPE: copy = Copy<btSphereShape>(shape); break;
    case CAPSULE_SHAPE_PROXYTYPE: copy = Copy<btCapsuleShape>(shape); break;
    case EMPTY_SHAPE_PROXYTYPE: copy = Copy<btEmptyShape>(shape); break;
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const auto& hull = static_cast<const btConvexHullShape&>(shape);
      auto made = std::make_unique<btConvexHullShape>();
      // Points are read unscaled because the scaling is set on the copy afterwards; scaled points
      // would be scaled twice. Passing false puts off the bounds, which are computed once after
      // margin and scaling are in place.
      for (int i = 0; i < hull.getNumPoints(); ++i) made->addPoint(hull.getUnscaledPoints()[i], false);
      made->setMargin(hull.getMargin());
      made->setLocalScaling(hull.getLocalScaling());
      made->recalcLocalAabb();
      copy = std::move(made);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      auto made = std::make_unique<btCompoundShape>(compound.getDynamicAabbTree() != nullptr, compound.getNumChildShapes());
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        // The recursive call stores each child in `shapes` before its parent gets there. The
        // compound keeps a bare pointer, which stays good because the shapes are held by
        // unique_ptr and do not move when the vector grows.
        made->addChildShape(compound.getChildTransform(i), Clone(*compound.getChildShape(i)));
      }
      copy = std::move(made);
      break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(shape);
      const auto& source = static_cast<const btTriangleIndexVertexArray&>(*mesh.getMeshInterface());
      // Reads the first mesh part, as tightly packed float triples and int triples. Four vertices
      // and two triangles copy as 12 floats and 6 ints.
      const btIndexedMesh& part = source.getIndexedMeshArray()[0];
      auto storage = std::make_unique<ShapeBuild>();
      const auto* vertices = reinterpret_cast<const float*>(part.m_vertexBase);
      const auto* indices = reinterpret_cast<const int*>(part.m_triangleIndexBase);
      storage->vertices.assign(vertices, vertices + part.m_numVertices * 3);
      storage->indices.assign(indices, indices + part.m_numTriangles * 3);
      // The interface keeps pointers into the two vectors, so they must not be resized from here
      // on. Moving the unique_ptr into `meshes` leaves their buffers where they are.
      storage->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          part.m_numTriangles, storage->indices.data(), 3 * static_cast<int>(sizeof(int)), part.m_numVertices,
          storage->vertices.data(), 3 * static_cast<int>(sizeof(float)));
      auto made = std::make_unique<btBvhTriangleMeshShape>(storage->meshInterface.get(), true);
      made->setLocalScaling(mesh.getLocalScaling());
      made->setMargin(mesh.getMargin());
      meshes.push_back(std::move(storage));
      copy = std::move(made);
      break;
    }
    default:
      assert(false && "BareWorld: a shape type the physics world never builds; add its copy here");
      // With asserts compiled out, an unlisted shape type becomes an empty shape, which makes no
      // contacts.
      copy = std::make_unique<btEmptyShape>();
      break;
  }
  shapes.push_back(std::move(copy));
  return shapes.back().get();
}

// Builds each body in list order, so index i in `bodies` is item i of the list. Solver settings go
// in before the first body is added.
BareWorld::BareWorld(const PhysicsSettings& settings, const std::vector<BareBody>& list) : m_impl(std::make_unique<Impl>()) {
  m_impl->settings = settings;
  UseCachedBoxContacts(m_impl->dispatcher, m_impl->configuration, settings.reuseBoxContacts);
  ApplySolverSettings(m_impl->world, settings);
  for (const BareBody& item : list) {
    std::unique_ptr<btCollisionShape> shape;
    if (item.shape == BareBody::Shape::Sphere) {
      shape = std::make_unique<btSphereShape>(item.radius);
    } else if (item.shape == BareBody::Shape::Hull) {
      shape = MakeHullShape(item.hullPoints, settings.collisionMargin);
    } else {
      auto box = std::make_unique<btBoxShape>(ToBt(item.halfExtents));
      // The margin is held to a fifth of the thinnest half extent, so that thin boxes are not
      // mostly margin. Half extents of 0.5, 0.1 and 0.2 with a setting of 0.04 get 0.02.
      box->setMargin(std::min(settings.collisionMargin, 0.2f * std::min({item.halfExtents.x, item.halfExtents.y, item.halfExtents.z})));
      shape = std::move(box);
    }
    // Kinematic wins over mass: such a body is handed to Bullet with mass 0 and no inertia,
    // whatever the item says.
    const bool dynamic = item.mass > 0.0f && !item.kinematic;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(item.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? item.mass : 0.0f, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = MakeTransform(item.position, item.rotation);
    info.m_friction = item.friction;
    info.m_linearSleepingThreshold = settings.linearSleepThreshold;
    info.m_angularSleepingThreshold = settings.angularSleepThreshold;
    info.m_angularDamping = dynamic ? 0.05f : 0.0f;
    auto body = std::make_unique<btRigidBody>(info);
    // Bullet starts this index at -1, which has every bit set and would read as all the kObject
    // flags at once.
    body->setUserIndex2(0);
    if (item.kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (dynamic) body->setLinearVelocity(ToBt(item.velocity));
    if (dynamic && settings.frictionAnchors) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    }
    // Collision flags have to be set by now, because Bullet chooses the default filter group by
    // whether the body is static or kinematic.
    m_impl->world.addRigidBody(body.get());
    // Done after adding, which may wake a body.
    if (dynamic && item.asleep) body->setActivationState(ISLAND_SLEEPING);
    m_impl->shapes.push_back(std::move(shape));
    m_impl->bodies.push_back(std::move(body));
    m_impl->dynamic.push_back(dynamic);
    // The record keeps the true mass and inertia, since a frozen body no longer carries them
    // itself.
    if (dynamic) m_impl->restBodies.push_back({m_impl->bodies.back().get(), item.mass, inertia});
  }
}

// The steps build on each other: objects are copied, then added, then reordered, and contacts and
// rest records are attached at the end. `copies` and `copiedBodies` share the index of the live
// world's object list, which is how every later step finds its counterpart.
BareWorld::BareWorld(PhysicsWorld& live) : m_impl(std::make_unique<Impl>()) {
  live.SyncTransforms();
  PhysicsWorld::Impl& source = *live.m_impl;
  Impl& me = *m_impl;
  me.settings = live.settings();
  // Installed before any object is added, because the broadphase already forms pairs while objects
  // are being added and must reject the same ones as the live world.
  me.world.getPairCache()->setOverlapFilterCallback(&me.filter);
  UseCachedBoxContacts(me.dispatcher, me.configuration, me.settings.reuseBoxContacts);
  ApplySolverSettings(me.world, me.settings);
  // Read once here; handlers created or destroyed later do not change how this copy steps.
  me.clearTriggerPairs = ContactHandler::liveCount() > 0;

  // Copies of every object, made first and added to the world in the order of the originals'
  // broadphase ids, so that ids compare as they do there (manifolds are ordered by them).
  const btCollisionObjectArray& list = source.world.getCollisionObjectArray();
  const size_t count = static_cast<size_t>(list.size());
  std::vector<btCollisionObject*> copies(count, nullptr);
  // Stays null for plain collision objects, and the passes below use that to tell the two kinds
  // apart.
  std::vector<btRigidBody*> copiedBodies(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    const btCollisionObject& object = *list[static_cast<int>(i)];
    btCollisionShape* shape = me.Clone(*object.getCollisionShape());
    me.hasTriggers = me.hasTriggers || (object.getUserIndex2() & kObjectTrigger) != 0;
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (!body) {
      auto copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(shape);
      copy->setCollisionFlags(object.getCollisionFlags());
      copy->setUserIndex2(object.getUserIndex2());
      copy->setFriction(object.getFriction());
      copy->setRestitution(object.getRestitution());
      copy->setWorldTransform(object.getWorldTransform());
      copy->setInterpolationWorldTransform(object.getInterpolationWorldTransform());
      copies[i] = copy.get();
      me.objects.push_back(std::move(copy));
      continue;
    }
    // The mass properties as the engine set them (from the body's mass and the shape; frozen
    // bodies are immovable until they thaw, with the mass their rest record keeps).
    btScalar mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (body->getInvMass() > 0) {
      const auto* owner = (body->getUserIndex2() & kObjectHasBody) ? static_cast<const Rigidbody*>(body->getUserPointer()) : nullptr;
      // The owner's mass is preferred because 1 / (1 / m) need not round back to m, and a
      // difference in the last bit would make the copy drift from the original.
      mass = owner ? owner->mass() : 1.0f / body->getInvMass();
      if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
        // An empty shape has no inertia to compute, so the body gets that of a solid unit cube, m
        // * (1 + 1) / 12 = m / 6. A mass of 6 gives 1 on each axis.
        inertia.setValue(mass / 6.0f, mass / 6.0f, mass / 6.0f);
      } else {
        shape->calculateLocalInertia(mass, inertia);
      }
    }
    NodeMotionState* motion = nullptr;
    if (body->getMotionState()) {
      me.motions.push_back(std::make_unique<NodeMotionState>());
      motion = me.motions.back().get();
      // Takes over the pose the original is heading for, which for a kinematic body can differ
      // from where it is now.
      body->getMotionState()->getWorldTransform(motion->target);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    auto copy = std::make_unique<btRigidBody>(info);
    // Construction derives the static flag from the mass alone, so the original's flags have to be
    // written over it.
    copy->setCollisionFlags(body->getCollisionFlags());
    copy->setUserIndex2(body->getUserIndex2());
    copy->setFriction(body->getFriction());
    copy->setRestitution(body->getRestitution());
    copy->setRollingFriction(body->getRollingFriction());
    copy->setSpinningFriction(body->getSpinningFriction());
    copy->setDamping(body->getLinearDamping(), body->getAngularDamping());
    copy->setSleepingThresholds(body->getLinearSleepingThreshold(), body->getAngularSleepingThreshold());
    copy->setLinearFactor(body->getLinearFactor());
    copy->setAngularFactor(body->getAngularFactor());
    copy->setCcdMotionThreshold(body->getCcdMotionThreshold());
    copy->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
    copy->setFlags(body->getFlags());
    // The constructor placed the body by its motion state, or at the origin without one. Both
    // poses are overwritten with the original's.
    copy->setWorldTransform(body->getWorldTransform());
    copy->setInterpolationWorldTransform(body->getInterpolationWorldTransform());
    copies[i] = copy.get();
    copiedBodies[i] = copy.get();
    me.bodies.push_back(std::move(copy));
    // A placeholder that keeps the two vectors parallel; the real value is worked out at the end
    // of this constructor.
    me.dynamic.push_back(false);
  }
  std::vector<size_t> byId(count);
  for (size_t i = 0; i < count; ++i) byId[i] = i;
  // Sorts indices, not objects: ids 7, 3, 5 give the order 1, 2, 0. The new ids may be other
  // numbers but rise in the same order.
  std::sort(byId.begin(), byId.end(), [&](size_t x, size_t y) {
    return list[static_cast<int>(x)]->getBroadphaseHandle()->m_uniqueId < list[static_cast<int>(y)]->getBroadphaseHandle()->m_uniqueId;
  });
  for (size_t i : byId) {
    const btCollisionObject& object = *list[static_cast<int>(i)];
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    btRigidBody* copy = copiedBodies[i];
    if (!copy) {
      me.world.addCollisionObject(copies[i], proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
      // The plain setter ignores changes once an object has deactivation or simulation disabled;
      // the forcing one copies any state.
      copies[i]->forceActivationState(object.getActivationState());
      continue;
    }
    const btRigidBody& body = *btRigidBody::upcast(&object);
    me.world.addRigidBody(copy, proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
    // Adding resets gravity and may wake: the engine's state goes on after.
    copy->setGravity(body.getGravity());
    copy->setLinearVelocity(body.getLinearVelocity());
    copy->setAngularVelocity(body.getAngularVelocity());
    copy->setInterpolationLinearVelocity(body.getInterpolationLinearVelocity());
    copy->setInterpolationAngularVelocity(body.getInterpolationAngularVelocity());
    // A new body has no force or torque pending, so adding the totals reproduces them. The linear
    // and angular factors are applied a second time, which changes nothing for factors of 0 or 1.
    copy->applyCentralForce(body.getTotalForce());
    copy->applyTorque(body.getTotalTorque());
    // Recomputes the world-space inverse inertia for the orientation the copy was given.
    copy->updateInertiaTensor();
    copy->forceActivationState(body.getActivationState());
    copy->setDeactivationTime(body.getDeactivationTime());
  }
  // Then the world's own orders: objects (islands are numbered by it) and integrated bodies.
  btCollisionObjectArray& mine = me.world.getCollisionObjectArray();
  // The array holds these same pointers in the order they were added, so this only rearranges it.
  // The stored index must match the slot, since Bullet uses it to find an object on removal.
  for (size_t i = 0; i < count; ++i) {
    mine[static_cast<int>(i)] = copies[i];
    copies[i]->setWorldArrayIndex(static_cast<int>(i));
  }
  btAlignedObjectArray<btRigidBody*>& integrated = me.world.integratedBodies();
  const btAlignedObjectArray<btRigidBody*>& theirs = source.world.integratedBodies();
  // If the counts differ there is no one-to-one match, and the order from adding stays.
  if (integrated.size() == theirs.size()) {
    for (int i = 0; i < theirs.size(); ++i) integrated[i] = copiedBodies[static_cast<size_t>(list.findLinearSearch(theirs[i]))];
  }

  // The contact points the world keeps (warm starting, friction directions, sleeping piles):
  // each manifold with points goes into the copy's manifold for the same pair.
  btOverlappingPairCache& pairs = *me.world.getPairCache();
  btManifoldArray found;
  for (int m = 0; m < source.dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold& manifold = *source.dispatcher.getManifoldByIndexInternal(m);
    if (manifold.getNumContacts() == 0) continue;
    const int i0 = list.findLinearSearch(const_cast<btCollisionObject*>(manifold.getBody0()));
    const int i1 = list.findLinearSearch(const_cast<btCollisionObject*>(manifold.getBody1()));
    // findLinearSearch returns the array's size when nothing matches, so this skips manifolds
    // whose body is not in the list.
    if (i0 >= list.size() || i1 >= list.size()) continue;
    btCollisionObject* a = copies[static_cast<size_t>(i0)];
    btCollisionObject* b = copies[static_cast<size_t>(i1)];
    btBroadphasePair* pair = pairs.findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
    // The broadphase made its pairs while objects were added. Where bounds or filter produced
    // none, the contact is dropped.
    if (!pair) continue;
    // A pair orders its proxies by broadphase id, so `first` may be either `a` or `b`. The
    // algorithm is created in the pair's order, as regular dispatch does.
    auto* first = static_cast<btCollisionObject*>(pair->m_pProxy0->m_clientObject);
    auto* second = static_cast<btCollisionObject*>(pair->m_pProxy1->m_clientObject);
    btCollisionObjectWrapper wrapA(nullptr, first->getCollisionShape(), first, first->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrapB(nullptr, second->getCollisionShape(), second, second->getWorldTransform(), -1, -1);
    if (!pair->m_algorithm) pair->m_algorithm = me.dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair->m_algorithm) continue;
    found.resize(0);
    pair->m_algorithm->getAllContactManifolds(found);
    if (found.size() == 0) {
      // Algorithms that make their manifold on their first pass.
      btManifoldResult result(&wrapA, &wrapB);
      // This pass is run for the manifold it creates. Any points it finds are thrown away by
      // clearManifold below.
      pair->m_algorithm->processCollision(&wrapA, &wrapB, me.world.getDispatchInfo(), &result);
      pair->m_algorithm->getAllContactManifolds(found);
    }
    btPersistentManifold* target = nullptr;
    for (int k = 0; k < found.size() && !target; ++k) {
      // Requires the same body order as the source, because contact points store separate data for
      // each side. Skipping filled manifolds lets a pair with two of them, as a compound can have,
      // receive each source manifold in its own target.
      if (found[k]->getBody0() == a && found[k]->getBody1() == b && found[k]->getNumContacts() >= 0 && !me.filled.count(found[k])) target = found[k];
    }
    if (!target) continue;
    me.filled.insert(target);
    target->clearManifold();
    // Whole points are copied, including the accumulated impulses that warm starting needs.
    for (int p = 0; p < manifold.getNumContacts(); ++p) target->addManifoldPoint(manifold.getContactPoint(p));
  }
  me.filled.clear();

  // The dynamic bodies as the world's next step will list them, with their rest records.
  std::vector<RestBody> rest;
  std::vector<RestState> states;
  std::vector<uint64_t> ids;
  // The three vectors are filled in parallel; the ids are not needed here.
  source.CollectRestBodies(rest, states, ids);
  for (size_t k = 0; k < rest.size(); ++k) {
    const int index = list.findLinearSearch(rest[k].body);
    // Skips the record and its state together, so that restBodies and restStates keep matching by
    // index.
    if (index >= list.size() || !copiedBodies[static_cast<size_t>(index)]) continue;
    me.restBodies.push_back({copiedBodies[static_cast<size_t>(index)], rest[k].mass, rest[k].inertia});
    me.restStates.push_back(states[k]);
  }
  // Which bodies are dynamic (frozen ones count: they are dynamic bodies at rest), and whose.
  for (size_t b = 0; b < me.bodies.size(); ++b) {
    btRigidBody* copy = me.bodies[b].get();
    // A frozen body looks static to Bullet because it has no inverse mass, so it has to be asked
    // for separately.
    me.dynamic[b] = IsFrozen(*copy) || !copy->isStaticOrKinematicObject();
    if (!me.dynamic[b]) continue;
    // `b` cannot index the live list, because `bodies` leaves out plain collision objects. With a
    // list of trigger, body, body, bodies[0] is list entry 1.
    const int index = static_cast<int>(std::find(copiedBodies.begin(), copiedBodies.end(), copy) - copiedBodies.begin());
    const btCollisionObject* original = list[index];
    // Null is stored too, so that entry k here belongs to entry k of DynamicAsleep and
    // DynamicSpeeds.
    me.sources.push_back((original->getUserIndex2() & kObjectHasBody) ? static_cast<Rigidbody*>(original->getUserPointer()) : nullptr);
  }
  me.world.restBodies = me.settings.freezeRestedBodies ? &me.restBodies : nullptr;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
BareWorld::~BareWorld() = default;

// The pointers refer to the live world's components, which this world does not own; they are good
// for as long as those exist.
const std::vector<Rigidbody*>& BareWorld::sourceBodies() const { return m_impl->sources; }

// Entries count dynamic bodies alone. For ground, brick, ball, entry 0 is the brick, not the
// ground.
std::vector<bool> BareWorld::DynamicAsleep() const {
  std::vector<bool> asleep;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i]) asleep.push_back(!m_impl->bodies[i]->isActive());
  }
  return asleep;
}

void BareWorld::Step(float seconds) {
  // Bullet keeps this as one global for the process, so it is set before each step; another world
  // may have left its own value there.
  gDeactivationTime = m_impl->settings.sleepTime;
  // Zero substeps makes Bullet take one step of exactly `seconds`, with no accumulated remainder
  // and no interpolation.
  m_impl->world.stepSimulation(seconds, 0, seconds);
  const PhysicsSettings& settings = m_impl->settings;
  if (settings.settledIslandSleep || settings.freezeRestedBodies) {
    // Runs after the solver, so it judges the velocities this step ended with.
    SleepSettledIslands(m_impl->restBodies, m_impl->restStates, m_impl->dispatcher, settings, seconds);
  }
  m_impl->world.restBodies = settings.freezeRestedBodies ? &m_impl->restBodies : nullptr;
  // As the engine's world does: trigger pairs start afresh every step while they are awake.
  if (m_impl->hasTriggers && m_impl->clearTriggerPairs) {
    for (int m = 0; m < m_impl->dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* manifold = m_impl->dispatcher.getManifoldByIndexInternal(m);
      const bool trigger = ((manifold->getBody0()->getUserIndex2() | manifold->getBody1()->getUserIndex2()) & kObjectTrigger) != 0;
      // Clearing removes the points but keeps the manifold, so the loop's count holds. A pair with
      // both sides asleep keeps its points.
      if (trigger && (manifold->getBody0()->isActive() || manifold->getBody1()->isActive())) manifold->clearManifold();
    }
  }
}

size_t BareWorld::bodyCount() const { return m_impl->bodies.size(); }

size_t BareWorld::dynamicBodyCount() const {
  size_t count = 0;
  for (bool d : m_impl->dynamic) count += d ? 1 : 0;
  return count;
}

// Immovable bodies are left out, since Bullet marks static ones as asleep and they would inflate
// the count.
size_t BareWorld::sleepingBodyCount() const {
  size_t count = 0;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i] && !m_impl->bodies[i]->isActive()) ++count;
  }
  return count;
}

// Measures linear speed alone, so a body spinning in place counts as still. Without dynamic bodies
// the result is 0.
float BareWorld::maxSpeed() const {
  float best = 0.0f;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i]) best = std::max(best, m_impl->bodies[i]->getLinearVelocity().length());
  }
  return best;
}

std::vector<float> BareWorld::DynamicSpeeds() const {
  std::vector<float> speeds;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    if (m_impl->dynamic[i]) speeds.push_back(m_impl->bodies[i]->getLinearVelocity().length());
  }
  return speeds;
}

// The index runs over all bodies, static ones included, and must be below bodyCount(). It is not
// the position within DynamicSpeeds.
glm::vec3 BareWorld::position(size_t body) const { return ToGlm(m_impl->bodies[body]->getWorldTransform().getOrigin()); }
glm::quat BareWorld::rotation(size_t body) const { return ToGlm(m_impl->bodies[body]->getWorldTransform().getRotation()); }

namespace {
// The 64-bit FNV-1a step. The running hash is passed in and updated, so the order of calls
// matters, and 0.0 and -0.0 hash differently because raw bytes are used.
void Fnv(uint64_t& hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
}
}  // namespace

// Covers position and rotation of every body, static ones too. Velocities and sleep state are not
// included, so equal hashes say nothing about those.
uint64_t BareWorld::TransformHash() const {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < m_impl->bodies.size(); ++i) {
    const glm::vec3 p = position(i);
    const glm::quat q = rotation(i);
    Fnv(hash, &p, sizeof p);
    Fnv(hash, &q, sizeof q);
  }
  return hash;
}

// The returned nodes match the list index for index. Items with no mass that are not kinematic get
// a collider but no Rigidbody, which makes them static.
std::vector<Node*> BuildBodies(Scene& scene, const std::vector<BareBody>& bodies, Node* parent) {
  std::vector<Node*> nodes;
  nodes.reserve(bodies.size());
  for (const BareBody& item : bodies) {
    Node* node = parent ? parent->CreateChild(item.name) : scene.CreateNode(item.name);
    node->SetPositionAndRotation(item.position, item.rotation);
    if (item.mass > 0.0f || item.kinematic) {
      auto* body = node->AddComponent<Rigidbody>();
      // A kinematic item may have mass 0, so it gets 1 here; the list constructor of BareWorld
      // passes 0 to Bullet for it instead.
      body->SetMass(item.mass > 0.0f ? item.mass : 1.0f);
      body->SetIsKinematic(item.kinematic);
      body->SetVelocity(item.velocity);
    }
    Collider* collider = nullptr;
    if (item.shape == BareBody::Shape::Sphere) {
      collider = node->AddComponent<SphereCollider>(item.radius);
    } else if (item.shape == BareBody::Shape::Hull) {
      // The item holds bare points, while MeshCollider takes a mesh, so the hull's own vertices
      // and triangles are built into one.
      const mesh::ConvexHull hull = mesh::ComputeConvexHull(item.hullPoints);
      auto shape = std::make_shared<mesh::Mesh>();
      shape->positions = hull.vertices;
      shape->submeshes.push_back(hull.triangles);
      collider = node->AddComponent<MeshCollider>(std::move(shape));
    } else {
      // The collider takes full edge lengths: a half extent of 0.5 becomes 1.
      collider = node->AddComponent<BoxCollider>(item.halfExtents * 2.0f);
    }
    collider->SetMaterial({item.friction, 0.0f});
    // The same condition as in BareWorld's list constructor, so both start with the same bodies
    // asleep.
    if (item.asleep && item.mass > 0.0f && !item.kinematic) {
      if (auto* body = node->GetComponent<Rigidbody>()) body->Sleep();
    }
    nodes.push_back(node);
  }
  return nodes;
}

// Uses the start value, field order and byte hashing of TransformHash, so the two agree when every
// pose matches bit for bit in the same order. An empty list returns the start value.
uint64_t HashTransforms(const std::vector<Node*>& nodes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const Node* node : nodes) {
    const glm::vec3 p = node->position();
    const glm::quat q = node->rotation();
    Fnv(hash, &p, sizeof p);
    Fnv(hash, &q, sizeof q);
  }
  return hash;
}

}  // namespace engine
