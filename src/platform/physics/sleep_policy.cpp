// Settled-island sleeping and freezing of rested bodies (see PhysicsSettings).
#include "platform/physics/physics_internal.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <numeric>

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

void JointGroup(btRigidBody& body, std::vector<btRigidBody*>& out) {
  out.clear();
  out.push_back(&body);
  for (size_t k = 0; k < out.size(); ++k) {
    btRigidBody& member = *out[k];
    for (int c = 0; c < member.getNumConstraintRefs(); ++c) {
      btTypedConstraint& joint = *member.getConstraintRef(c);
      btRigidBody& other = &joint.getRigidBodyA() == &member ? joint.getRigidBodyB() : joint.getRigidBodyA();
      const bool movable = IsFrozen(other) || !other.isStaticOrKinematicObject();
      if (movable && std::find(out.begin(), out.end(), &other) == out.end()) out.push_back(&other);
    }
  }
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

// How far a resting body with the world's sleep thresholds may have gone since its rest began and
// still freeze; a body allowed to sleep at other speeds may go as much further as its thresholds
// are higher (a ragdoll's limbs tremble in place by a few centimetres and a tenth of a radian).
constexpr btScalar kCreepDistance = 0.01f;  // m
constexpr btScalar kCreepTurn = 0.02f;      // rad

void StartRest(const btRigidBody& body, RestState& state) {
  state.still = 0.0f;
  state.restOrigin = body.getWorldTransform().getOrigin();
  state.restRotation = body.getWorldTransform().getRotation();
}

bool StayedPut(const btRigidBody& body, const RestState& state, const PhysicsSettings& settings) {
  const auto scale = [](btScalar own, btScalar world) { return world > 0.0f ? own / world : btScalar(1.0f); };
  const btScalar distance = kCreepDistance * scale(body.getLinearSleepingThreshold(), settings.linearSleepThreshold);
  const btScalar turnLimit = kCreepTurn * scale(body.getAngularSleepingThreshold(), settings.angularSleepThreshold);
  const btTransform& now = body.getWorldTransform();
  if ((now.getOrigin() - state.restOrigin).length2() > distance * distance) return false;
  // Half the turn angle's sine is the vector part of the relative rotation.
  const btQuaternion turn = now.getRotation() * state.restRotation.inverse();
  const btScalar halfSine2 = turn.x() * turn.x() + turn.y() * turn.y() + turn.z() * turn.z();
  const btScalar limit = std::sin(0.5f * std::min(turnLimit, btScalar(3.0f)));
  return halfSine2 <= limit * limit;
}

// Thaws a frozen body and the frozen bodies jointed to it (listed ones: their mass is known).
void ThawWithGroup(btRigidBody& body, const std::vector<RestBody>& bodies, std::vector<btRigidBody*>& scratch) {
  JointGroup(body, scratch);
  for (btRigidBody* member : scratch) {
    if (!IsFrozen(*member)) continue;
    const int index = ListIndex(member, bodies);
    if (index >= 0) Thaw(*member, bodies[index].mass, bodies[index].inertia);
  }
}

// Union-find over list indices, for the jointed groups.
int Root(std::vector<int>& parent, int i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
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
    std::vector<btRigidBody*> group;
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
        if (Hits(manifold, side, *body.body)) ThawWithGroup(*body.body, *restBodies, group);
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
  // Jointed groups (a ragdoll): bodies held together by joints freeze and thaw as one, since a
  // frozen part would hold its partners in the air, or hang from them. `group` holds each body's
  // union-find parent; a group jointed to a body that is not listed (kinematic or static) never
  // freezes: it sleeps with its island.
  std::vector<int> group(bodies.size());
  std::iota(group.begin(), group.end(), 0);
  // Each group's heaviest body (the first of equal ones) leads it: the group has stayed put when
  // its lead has (its limbs may tremble more).
  std::vector<int> lead = group;
  std::vector<char> anchored(bodies.size(), 0);
  bool jointed = false;
  if (freeze) {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i].body->setUserIndex3(static_cast<int>(i));
    GatherContacts(dispatcher, bodies, states);
    for (size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody& body = *bodies[i].body;
      for (int c = 0; c < body.getNumConstraintRefs(); ++c) {
        jointed = true;
        const btTypedConstraint& joint = *body.getConstraintRef(c);
        const btRigidBody& other = &joint.getRigidBodyA() == &body ? joint.getRigidBodyB() : joint.getRigidBodyA();
        const int j = ListIndex(&other, bodies);
        if (j < 0) {
          anchored[i] = 1;
          continue;
        }
        const int a = Root(group, static_cast<int>(i)), b = Root(group, j);
        if (a != b) group[std::max(a, b)] = std::min(a, b);
      }
    }
    if (jointed) {
      for (size_t i = 0; i < bodies.size(); ++i) {
        const int root = Root(group, static_cast<int>(i));
        group[i] = root;
        if (anchored[i]) anchored[root] = 1;
        if (bodies[i].mass > bodies[lead[root]].mass) lead[root] = static_cast<int>(i);
      }
    }
  }
  // A frozen body holds up what rests on it; once that weighs clearly more than when it froze
  // (one more of its own weight), something may be giving way onto it: it thaws for a step, keeping
  // its rest, and freezes again at once unless it gives way too. A frozen group holds up its load
  // together (a heavy piece on a ragdoll's hand weighs on the whole ragdoll), and thaws whole when
  // any of its bodies is hit.
  const float weight = settings.gravity.length() * seconds;
  const auto hit = [&](size_t i) { return (bodies[i].body->getUserIndex2() & kObjectWakeRequest) != 0; };
  std::vector<float> load(bodies.size(), 0.0f), held(bodies.size(), 0.0f);
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (!IsFrozen(*bodies[i].body)) continue;
    if (states[i].adoptLoad) {
      states[i].frozenLoad = std::max(states[i].frozenLoad, states[i].load);
      states[i].adoptLoad = false;
    }
    load[group[i]] += states[i].load;
    held[group[i]] += states[i].frozenLoad + bodies[i].mass * weight;
  }
  std::vector<char> thaws(bodies.size(), 0);
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (IsFrozen(*bodies[i].body) && (hit(i) || load[group[i]] > held[group[i]])) thaws[group[i]] = 1;
  }
  // Whether each body may freeze this step (a group's, at its root: whether all its bodies may):
  // rested, stayed put and touching nothing restless; frozen members of a group count as at rest,
  // members asleep in their island or thawing now keep it from freezing.
  std::vector<char> ready(bodies.size(), 1);
  // Island tags are the union-find roots of this step; -1 for bodies outside any island.
  std::vector<std::pair<int, size_t>> byIsland;
  byIsland.reserve(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    btRigidBody* body = bodies[i].body;
    RestState& state = states[i];
    if (IsFrozen(*body)) {
      if (!thaws[group[i]]) {
        state.asleep = true;
        continue;
      }
      const bool wasHit = hit(i);
      Thaw(*body, bodies[i].mass, bodies[i].inertia);
      ready[group[i]] = 0;
      if (wasHit) {
        state = {};
      } else {
        state.asleep = false;  // keeps its rest record
      }
      continue;  // awake from the next step on
    }
    const int activation = body->getActivationState();
    if (activation == ISLAND_SLEEPING) {
      ready[group[i]] = 0;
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
      if (slow && state.still >= settings.sleepTime && !StayedPut(*body, state, settings)) StartRest(*body, state);  // it crept
    }
    byIsland.emplace_back(body->getIslandTag(), i);
  }
  // Rested and stayed put for a whole sleep time (what a body on its own needs to sleep too).
  const auto stayed = [&](const RestState& state) { return state.rested >= settings.sleepTime && state.still >= settings.sleepTime; };
  if (freeze) {
    for (const auto& [tag, i] : byIsland) {
      // Rested, and stayed put if it leads its group.
      const bool still = lead[group[i]] == static_cast<int>(i) ? stayed(states[i]) : states[i].rested >= settings.sleepTime;
      if (!still || states[i].restlessNeighbour || anchored[group[i]]) ready[group[i]] = 0;
    }
  }
  std::sort(byIsland.begin(), byIsland.end());
  // An island is settled when nine in ten of its bodies have rested and the others only jitter
  // (smoothed speeds within three times the thresholds): a brick still sliding or falling keeps
  // its island awake. Settled islands sleep whole; bodies (and jointed groups) that rested, stayed
  // put and touch nothing restless freeze.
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
      const size_t i = byIsland[k].second;
      RestState& state = states[i];
      btRigidBody* body = bodies[i].body;
      if (freeze && ready[group[i]]) {
        Freeze(*body);
        state.frozenLoad = state.load;
        state.adoptLoad = body->getNumConstraintRefs() > 0;
        state.asleep = true;
        continue;
      }
      const bool sleep = ownIslands ? settings.settledIslandSleep && stayed(state) : settled;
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
