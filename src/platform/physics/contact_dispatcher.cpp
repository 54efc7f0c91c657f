// The narrow phase over worker threads, with results that do not depend on the thread count or on
// the order pairs were found in (see ContactDispatcher in physics_internal.h).
//
// A pass over the broadphase pairs first does, on the calling thread and in pair order, all that
// allocates or frees: it makes missing collision algorithms and runs the pairs whose algorithm may
// make or drop manifolds as it goes (compounds, triangle meshes, convex pairs that have no manifold
// yet). The remaining pairs (convex shapes whose manifold exists: box-box, sphere-box, hulls) only
// read both transforms and write their own manifold, so they run on the workers, one pair per job.
// Then the manifolds are put in a fixed order: those with contact points first, by the two
// objects' broadphase ids.
#include "platform/physics/physics_internal.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

namespace engine::physics_detail {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}

ContactDispatcher::~ContactDispatcher() = default;

void ContactDispatcher::SetWorkerThreads(int threads) {
  m_pool.SetThreadCount(threads > 0 ? threads : WorkerPool::MachineThreads(8));
}

int ContactDispatcher::getNumManifolds() const { return m_touching >= 0 ? m_touching : m_manifoldsPtr.size(); }

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* a, const btCollisionObject* b) {
  m_touching = -1;
  btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(a, b);
  // The order key, kept where Bullet's pipeline never looks (only its serialiser copies these).
  // (Queries test objects that are not in the broadphase.)
  const int idA = a->getBroadphaseHandle() ? a->getBroadphaseHandle()->m_uniqueId : -1;
  const int idB = b->getBroadphaseHandle() ? b->getBroadphaseHandle()->m_uniqueId : -1;
  manifold->m_companionIdA = std::min(idA, idB);
  manifold->m_companionIdB = std::max(idA, idB);
  return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
  m_touching = -1;
  btCollisionDispatcher::releaseManifold(manifold);
}

namespace {

// Whether the pair's algorithm only touches its own manifold: both shapes convex (no child
// algorithms made on the way) and the manifold already made.
bool Independent(btCollisionAlgorithm& algorithm, const btCollisionObject& a, const btCollisionObject& b,
                 btManifoldArray& scratch) {
  if (!a.getCollisionShape()->isConvex() || !b.getCollisionShape()->isConvex()) return false;
  scratch.resize(0);
  algorithm.getAllContactManifolds(scratch);
  return scratch.size() == 1;
}

void Process(btBroadphasePair& pair, const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
  btManifoldResult result(&wrapA, &wrapB);
  pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
}

uint64_t PairKey(const btPersistentManifold& manifold) {
  return (uint64_t{static_cast<uint32_t>(manifold.m_companionIdA)} << 32) | static_cast<uint32_t>(manifold.m_companionIdB);
}

}  // namespace

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
  if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || getNearCallback() != &defaultNearCallback) {
    btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
    Arrange();
    return;
  }
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  m_parallel.clear();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!needsCollision(a, b)) continue;
    if (!pair.m_algorithm) {
      btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
      btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
      pair.m_algorithm = findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      if (!pair.m_algorithm) continue;
    }
    if (m_pool.threadCount() > 1 && Independent(*pair.m_algorithm, *a, *b, m_scratch)) {
      m_parallel.push_back(&pair);
    } else {
      Process(pair, info);
    }
  }
  m_pool.Run(m_parallel.size(), 16, [&](size_t k) { Process(*m_parallel[k], info); });
  Arrange();
}

void ContactDispatcher::Arrange() {
  const int count = m_manifoldsPtr.size();
  m_order.resize(static_cast<size_t>(count));
  bool sorted = true;
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& manifold = *m_manifoldsPtr[i];
    // Empty manifolds last; among equal keys (a compound's several manifolds) the present order.
    const uint64_t key = PairKey(manifold);
    m_order[static_cast<size_t>(i)] = {manifold.getNumContacts() == 0, key, i};
    if (i > 0 && m_order[static_cast<size_t>(i)] < m_order[static_cast<size_t>(i - 1)]) sorted = false;
  }
  if (!sorted) {
    std::sort(m_order.begin(), m_order.end());
    m_arranged.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_arranged[static_cast<size_t>(i)] = m_manifoldsPtr[m_order[static_cast<size_t>(i)].index];
    for (int i = 0; i < count; ++i) {
      m_manifoldsPtr[i] = m_arranged[static_cast<size_t>(i)];
      m_manifoldsPtr[i]->m_index1a = i;
    }
  }
  m_touching = 0;
  while (m_touching < count && m_manifoldsPtr[m_touching]->getNumContacts() > 0) ++m_touching;
}

}  // namespace engine::physics_detail
