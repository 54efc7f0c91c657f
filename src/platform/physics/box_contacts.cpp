// Box-box contacts that reuse last step's points while two touching boxes rest against each other.
// Bullet's box-box detector clips the two boxes afresh every step, which is a large share of a
// pile's or a standing wall's cost although most of its boxes barely move; here the persistent
// points of two slow boxes are only carried along (their normals turn with the boxes) until the
// boxes have moved against each other by a few millimetres or a point was lost, then the detector
// runs again.
#include "platform/physics/physics_internal.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <new>

namespace engine::physics_detail {

namespace {

// How far two touching boxes may move against each other before their contacts are found again.
constexpr btScalar kReuseDistance = 0.005f;  // m
constexpr btScalar kReuseTurn = 0.01f;       // rad (about half a degree)
// Speeds under which a box counts as resting for that.
constexpr btScalar kReuseSpeed = 0.5f;  // m/s
constexpr btScalar kReuseSpin = 1.0f;   // rad/s

class CachedBoxBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  CachedBoxBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                        const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(info, a, b) {
    if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())) {
      m_manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
  }

  ~CachedBoxBoxAlgorithm() override {
    if (m_manifold) m_dispatcher->releaseManifold(m_manifold);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                        btManifoldResult* result) override {
    if (!m_manifold) return;
    result->setPersistentManifold(m_manifold);
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const btTransform relative = ta.inverseTimes(tb);
    // Points and normals live with the manifold's second body.
    const btMatrix3x3& basisB = m_manifold->getBody0() == a->getCollisionObject() ? tb.getBasis() : ta.getBasis();
    const int before = m_manifold->getNumContacts();
    if (before > 0 && m_valid && Slow(a->getCollisionObject()) && Slow(b->getCollisionObject()) && Near(relative)) {
      const btMatrix3x3 turn = basisB * m_basisB.transpose();
      for (int i = 0; i < before; ++i) {
        btManifoldPoint& point = m_manifold->getContactPoint(i);
        point.m_normalWorldOnB = turn * point.m_normalWorldOnB;
        point.m_lateralFrictionDir1 = turn * point.m_lateralFrictionDir1;
        point.m_lateralFrictionDir2 = turn * point.m_lateralFrictionDir2;
      }
      m_basisB = basisB;
      result->refreshContactPoints();
      if (m_manifold->getNumContacts() == before) return;
    }
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->getCollisionShape()),
                              static_cast<const btBoxShape*>(b->getCollisionShape()));
    detector.getClosestPoints(input, *result, info.m_debugDraw);
    result->refreshContactPoints();
    m_relative = relative;
    m_basisB = basisB;
    m_valid = true;
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1.0f;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (m_manifold) manifolds.push_back(m_manifold);
  }

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
      // Boxes inside a compound share its manifold: Bullet's own algorithm handles those.
      if (info.m_manifold) {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btBoxBoxCollisionAlgorithm));
        return new (memory) btBoxBoxCollisionAlgorithm(info.m_manifold, info, a, b);
      }
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CachedBoxBoxAlgorithm));
      return new (memory) CachedBoxBoxAlgorithm(info, a, b);
    }
  };

 private:
  // Only boxes that (nearly) rest reuse their points: falling and tumbling ones, whose contacts
  // decide how a collapse goes on, have them found afresh every step.
  static bool Slow(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return true;
    return body->getLinearVelocity().length2() < kReuseSpeed * kReuseSpeed &&
           body->getAngularVelocity().length2() < kReuseSpin * kReuseSpin;
  }

  bool Near(const btTransform& relative) const {
    if ((relative.getOrigin() - m_relative.getOrigin()).length2() > kReuseDistance * kReuseDistance) return false;
    const btMatrix3x3& now = relative.getBasis();
    const btMatrix3x3& then = m_relative.getBasis();
    for (int column = 0; column < 3; ++column) {
      const btVector3 d(now[0][column] - then[0][column], now[1][column] - then[1][column], now[2][column] - then[2][column]);
      if (d.length2() > kReuseTurn * kReuseTurn) return false;
    }
    return true;
  }

  btPersistentManifold* m_manifold = nullptr;
  bool m_valid = false;
  btTransform m_relative;  // B in A's frame when the detector last ran
  btMatrix3x3 m_basisB;    // the manifold's second body's rotation at the last step
};

}  // namespace

void UseCachedBoxContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration, bool reuse) {
  static CachedBoxBoxAlgorithm::CreateFunc create;
  dispatcher.registerCollisionCreateFunc(
      BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
      reuse ? &create : configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
}

}  // namespace engine::physics_detail
