// Settled-island sleeping and freezing of rested bodies (see PhysicsSettings).
#include "platform/physics/physics_internal.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

void Freeze(btRigidBody& body) {
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setMassProps(0.0f, btVector3(0, 0, 0));  // Bullet marks it static for this
  body.updateInertiaTensor();
  body.setUserIndex2((body.getUserIndex2() | kObjectFrozen) & ~kObjectWakeRequest);
  body.forceActivationState(ISLAND_SLEEPING);
}

void Thaw(btRigidBody& body, btScalar mass, const btVector3& inertia) {
  body.setUserIndex2(body.getUserIndex2() & ~(kObjectFrozen | kObjectWakeRequest));
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0.0f);
}

namespace {

// Whether the other body of the manifold moves against `frozen` (on side `side`): an awake
// kinematic body, or an awake dynamic one whose material at a contact point goes faster than the
// frozen body's linear sleep threshold.
bool Hits(const btPersistentManifold& manifold, int side, const btRigidBody& frozen) {
  const btRigidBody* mover = btRigidBody::upcast(side == 0 ? manifold.getBody1() : manifold.getBody0());
  if (!mover || !mover->isActive() || IsFrozen(*mover)) return false;
  if (mover->isKinematicObject()) return true;  // (kinematic bodies carry the static flag too)
  if (mover->isStaticObject()) return false;
  const btScalar limit = frozen.getLinearSleepingThreshold();
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    const btVector3& where = side == 0 ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
    if (mover->getVelocityInLocalPoint(where - mover->getCenterOfMassPosition()).length2() > limit * limit) return true;
  }
  return false;
}

// The listed body behind an object, or -1 (bodies carry their list index in user index 3).
int ListIndex(const btCollisionObject* object, const std::vector<RestBody>& bodies) {
  const int index = object->getUserIndex3();
  return index >= 0 && static_cast<size_t>(index) < bodies.size() && bodies[index].body == object ? index : -1;
}

bool AwakeDynamic(const btCollisionObject* object) {
  return object->isActive() && !object->isStaticOrKinematicObject() && !IsFrozen(*object);
}

// Adds up each body's load from awake dynamic bodies, notes which bodies touch one that is moving
// (those must not freeze: they may be carrying or pushing it), and asks for the thaw of frozen bodies that
// something moving touches: a kinematic body that is awake, or an awake dynamic one whose material
// at a contact point goes faster than the frozen body's linear sleep threshold.
void GatherContacts(btDispatcher& dispatcher, const std::vector<RestBody>& bodies, std::vector<RestState>& states) {
  for (RestState& state : states) {
    state.load = 0.0f;
    state.restlessNeighbour = false;
  }
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* objects[2] = {manifold->getBody0(), manifold->getBody1()};
    for (int side = 0; side < 2; ++side) {
      const btCollisionObject* mine = objects[side];
      const btCollisionObject* theirs = objects[1 - side];
      const int index = ListIndex(mine, bodies);
      if (index < 0) continue;
      if (AwakeDynamic(theirs)) {
        float load = 0.0f;
        for (int p = 0; p < count; ++p) load += manifold->getContactPoint(p).getAppliedImpulse();
        states[index].load += load;
        const int other = ListIndex(theirs, bodies);
        // Restless: moving now (a neighbour that is already slowing down, even if it has not rested
        // for long, neither carries nor pushes; should it speed up again, it thaws what it hits).
        if (other < 0 || states[other].rested <= 0.0f) states[index].restlessNeighbour = true;
      }
      if (IsFrozen(*mine) && Hits(*manifold, side, *bodies[index].body)) {
        bodies[index].body->setUserIndex2(mine->getUserIndex2() | kObjectWakeRequest);
      }
    }
  }
}

// How far a resting body may have gone since its rest began and still freeze.
constexpr btScalar kCreepDistance = 0.01f;  // m
constexpr btScalar kCreepTurn = 0.02f;      // rad

void StartRest(const btRigidBody& body, RestState& state) {
  state.still = 0.0f;
  state.restOrigin = body.getWorldTransform().getOrigin();
  state.restRotation = body.getWorldTransform().getRotation();
}

bool StayedPut(const btRigidBody& body, const RestState& state) {
  const btTransform& now = body.getWorldTransform();
  if ((now.getOrigin() - state.restOrigin).length2() > kCreepDistance * kCreepDistance) return false;
  // Half the turn angle's sine is the vector part of the relative rotation.
  const btQuaternion turn = now.getRotation() * state.restRotation.inverse();
  const btScalar halfSine2 = turn.x() * turn.x() + turn.y() * turn.y() + turn.z() * turn.z();
  const btScalar limit = std::sin(0.5f * kCreepTurn);
  return halfSine2 <= limit * limit;
}

}  // namespace

namespace {

// Islands from touching bodies (see SimulationWorld): Bullet's own tagging and union-find, with the
// unions taken over the manifolds that have contact points instead of the broadphase pairs.
class ContactIslands final : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* object = objects[i];
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(btScalar(1.));
    }
    initUnionFind(index);
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(m);
      if (manifold.getNumContacts() == 0) continue;
      const btCollisionObject* a = manifold.getBody0();
      const btCollisionObject* b = manifold.getBody1();
      if (a->mergesSimulationIslands() && b->mergesSimulationIslands()) getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
  }
};

}  // namespace

SimulationWorld::SimulationWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                                 btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
  // Bullet made its own manager in place; ours takes its slot, made and freed the same way.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  void* memory = btAlignedAlloc(sizeof(ContactIslands), 16);
  m_islandManager = new (memory) ContactIslands();
  m_ownsIslandManager = true;
}

void SimulationWorld::calculateSimulationIslands() {
  if (restBodies) {
    btDispatcher& dispatcher = *getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      if (manifold.getNumContacts() == 0) continue;
      for (int side = 0; side < 2; ++side) {
        const btCollisionObject* object = side == 0 ? manifold.getBody0() : manifold.getBody1();
        if (!IsFrozen(*object)) continue;
        const int index = ListIndex(object, *restBodies);
        if (index < 0) continue;
        const RestBody& body = (*restBodies)[index];
        if (Hits(manifold, side, *body.body)) Thaw(*body.body, body.mass, body.inertia);
      }
    }
  }
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void SleepSettledIslands(const std::vector<RestBody>& bodies, std::vector<RestState>& states, btDispatcher& dispatcher,
                         const PhysicsSettings& settings, float seconds) {
  states.resize(bodies.size());
  const float blend = std::min(1.0f, seconds / 0.1f);
  const bool freeze = settings.freezeRestedBodies;
  if (freeze) {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i].body->setUserIndex3(static_cast<int>(i));
    GatherContacts(dispatcher, bodies, states);
  }
  // A frozen body holds up what rests on it; once that weighs clearly more than when it froze
  // (one more of its own weight), something may be giving way onto it: it thaws for a step, keeping
  // its rest, and freezes again at once unless it gives way too.
  const float weight = settings.gravity.length() * seconds;
  // Island tags are the union-find roots of this step; -1 for bodies outside any island.
  std::vector<std::pair<int, size_t>> byIsland;
  byIsland.reserve(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    btRigidBody* body = bodies[i].body;
    RestState& state = states[i];
    if (IsFrozen(*body)) {
      const bool hit = (body->getUserIndex2() & kObjectWakeRequest) != 0;
      const bool loaded = state.load > state.frozenLoad + bodies[i].mass * weight;
      if (!hit && !loaded) {
        state.asleep = true;
        continue;
      }
      Thaw(*body, bodies[i].mass, bodies[i].inertia);
      if (hit) {
        state = {};
      } else {
        state.asleep = false;  // keeps its rest record
      }
      continue;  // awake from the next step on
    }
    const int activation = body->getActivationState();
    if (activation == ISLAND_SLEEPING) {
      state = {0.0f, 0.0f, settings.sleepTime, true};
      continue;
    }
    if (state.asleep) state = {};  // woken since: it must rest again before sleeping
    if (activation == DISABLE_DEACTIVATION || activation == DISABLE_SIMULATION) {
      state = {};
    } else {
      state.linear += (body->getLinearVelocity().length() - state.linear) * blend;
      state.angular += (body->getAngularVelocity().length() - state.angular) * blend;
      const float linearLimit = body->getLinearSleepingThreshold(), angularLimit = body->getAngularSleepingThreshold();
      const bool slow = state.linear < linearLimit && state.angular < angularLimit;
      if (slow && state.rested == 0.0f) StartRest(*body, state);
      state.rested = slow ? state.rested + seconds : 0.0f;
      if (slow) state.still += seconds;
      if (slow && state.still >= settings.sleepTime && !StayedPut(*body, state)) StartRest(*body, state);  // it crept
    }
    byIsland.emplace_back(body->getIslandTag(), i);
  }
  std::sort(byIsland.begin(), byIsland.end());
  // An island is settled when nine in ten of its bodies have rested and the others only jitter
  // (smoothed speeds within three times the thresholds): a brick still sliding or falling keeps
  // its island awake. Settled islands sleep whole; bodies that rested, stayed put and touch
  // nothing restless freeze.
  constexpr float kJitter = 3.0f;
  for (size_t start = 0; start < byIsland.size();) {
    size_t end = start;
    size_t rested = 0;
    bool calm = true;
    while (end < byIsland.size() && byIsland[end].first == byIsland[start].first) {
      const RestState& state = states[byIsland[end].second];
      const btRigidBody* body = bodies[byIsland[end].second].body;
      rested += state.rested >= settings.sleepTime ? 1 : 0;
      calm = calm && body->getActivationState() != DISABLE_DEACTIVATION &&
             state.linear < kJitter * body->getLinearSleepingThreshold() &&
             state.angular < kJitter * body->getAngularSleepingThreshold();
      ++end;
    }
    // A lone body (tag -1) is its own island.
    const bool ownIslands = byIsland[start].first < 0;
    const bool settled = settings.settledIslandSleep && calm && rested * 10 >= (end - start) * 9;
    for (size_t k = start; k < end; ++k) {
      RestState& state = states[byIsland[k].second];
      btRigidBody* body = bodies[byIsland[k].second].body;
      const bool hasRested = state.rested >= settings.sleepTime;
      // Rested and stayed put for a whole sleep time (what a body on its own needs to sleep too).
      const bool stayed = hasRested && state.still >= settings.sleepTime;
      // A body held by a joint sleeps with its island instead: frozen, it would hold its partner
      // up in the air.
      if (freeze && stayed && !state.restlessNeighbour && body->getNumConstraintRefs() == 0) {
        Freeze(*body);
        state.frozenLoad = state.load;
        state.asleep = true;
        continue;
      }
      const bool sleep = ownIslands ? settings.settledIslandSleep && stayed : settled;
      if (!sleep) continue;
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(ISLAND_SLEEPING);
      state.asleep = true;
    }
    start = end;
  }
}

}  // namespace engine::physics_detail
