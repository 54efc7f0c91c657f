// Ray casts, sphere casts, overlaps and closest points of PhysicsWorld.
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Decides which colliders a query reports; the three collectors below all apply it per hit.
struct Filter {
  LayerMask mask;
  bool triggers;
  bool Accepts(const Collider* collider) const {
    // A null collider is refused, and so is a layer outside 0 to 31, whose LayerBit is 0.
    return collider && (mask & LayerBit(collider->node().layer())) && (triggers || !collider->isTrigger());
  }
};

Filter MakeFilter(LayerMask mask, QueryTriggerInteraction triggers, const PhysicsSettings& settings) {
  // Any value other than Collide and UseGlobal leaves triggers out, whatever the settings say.
  const bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                            (triggers == QueryTriggerInteraction::UseGlobal && settings.queriesHitTriggers);
  return {mask, withTriggers};
}

glm::vec3 WorldNormal(const btVector3& normal, bool inWorld, const btCollisionObject* object) {
  // Bullet may give the normal in the object's own frame; only the rotation is applied to it, as a
  // direction has no position.
  const btVector3 n = inWorld ? normal : object->getWorldTransform().getBasis() * normal;
  const float length = n.length();
  // A zero normal stays zero instead of turning into NaN.
  return length > 0 ? ToGlm(n / length) : glm::vec3(0.0f);
}

// Collects ray hits: the nearest only, or all of them.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  // The caller fills in the filter, origin, unit direction and length before the ray test; the
  // hits are worked out from them.
  Filter filter;
  glm::vec3 origin{0.0f}, direction{0.0f};
  float length = 0.0f;
  bool all = false;
  std::vector<RaycastHit> hits;

  // Replaces Bullet's test of collision groups, so that the layer mask alone decides, once the
  // collider is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != nullptr; }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in this field; -1 stands for no index.
    const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ResolveCollider(result.m_collisionObject, index);
    // The returned fraction is where Bullet cuts the ray off. Returning it unchanged lets a
    // refused collider hide nothing behind it.
    if (!filter.Accepts(collider)) return m_closestHitFraction;
    if (collider->Contains(origin)) return m_closestHitFraction;  // a ray starting inside ignores it
    // On equal fractions the hit reported first stays.
    if (!all && result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    RaycastHit hit;
    // A fraction of 0.25 on a ray of length 20 is a distance of 5.
    hit.distance = result.m_hitFraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = WorldNormal(result.m_hitNormalLocal, normalInWorldSpace, result.m_collisionObject);
    hit.collider = collider;  // its body is filled in after the query (no world changes during one)
    if (all) {
      // The closest fraction is not lowered here, so the ray keeps its full length and farther
      // colliders are still reported.
      hits.push_back(hit);
    } else {
      hits.assign(1, hit);
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
    }
    return m_closestHitFraction;
  }
};

// Keeps the nearest hit of a moving sphere. It works like the nearest-only mode of RayCollector,
// but the start test uses the sphere's radius.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  Filter filter;
  glm::vec3 origin{0.0f}, direction{0.0f};
  float radius = 0.0f, length = 0.0f;
  std::optional<RaycastHit> hit;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != nullptr; }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ResolveCollider(result.m_hitCollisionObject, index);
    if (!filter.Accepts(collider)) return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // What the sphere overlaps where it starts is not hit.
    if (glm::length(collider->ClosestPoint(origin) - origin) < radius) return m_closestHitFraction;
    RaycastHit found;
    // This is how far the sphere's centre travels, not the distance to the hit point: a sphere of
    // radius 0.5 meeting a wall head-on 10 units away stops at about 9.5.
    found.distance = result.m_hitFraction * length;
    // Despite the field's name, Bullet gives this point in world space here.
    found.point = ToGlm(result.m_hitPointLocal);
    found.normal = WorldNormal(result.m_hitNormalLocal, normalInWorldSpace, result.m_hitCollisionObject);
    found.collider = collider;
    hit = found;
    m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }
};

// Gathers each accepted collider once, though Bullet reports contact point by contact point and
// one collider may have several.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  Filter filter;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != nullptr; }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are close but still apart; a positive distance is such a
    // gap.
    if (point.getDistance() > 0.0f) return 0;
    // The probe can arrive on either side of the pair, so the other side, and its index, are
    // picked by comparing objects.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
    // A compound's child arrives as its own wrapper; triangles of a mesh do not carry the collider.
    auto* collider = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
    if (!collider) collider = ResolveCollider(other->getCollisionObject(), probeFirst ? index1 : index0);
    if (filter.Accepts(collider) && std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return 0;
  }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                LayerMask layerMask, QueryTriggerInteraction triggers) {
  const float norm = glm::length(direction);
  // Written as a negated comparison so that a NaN length is refused along with zero.
  if (!(norm > 0.0f) || !std::isfinite(norm)) return std::nullopt;
  m_impl->Sync();
  RayCollector collector;
  collector.filter = MakeFilter(layerMask, triggers, m_settings);
  collector.origin = origin;
  collector.direction = direction / norm;
  // The direction has unit length by now, so its size does not stretch the ray: (0, 0, 5) with a
  // maximum distance of 10 ends 10 units away, not 50. An infinite distance is cut to the
  // settings' limit.
  collector.length = std::min(maxDistance, m_settings.maxQueryDistance);
  // Zero, negative and NaN distances end here without a hit.
  if (!(collector.length > 0.0f)) return std::nullopt;
  m_impl->world.rayTest(ToBt(origin), ToBt(origin + collector.direction * collector.length), collector);
  if (collector.hits.empty()) return std::nullopt;
  RaycastHit hit = collector.hits.front();
  hit.rigidbody = hit.collider->m_link->body;
  return hit;
}

// Returns the hits nearest first, with the same checks and limits as Raycast but without stopping
// at the first collider.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 LayerMask layerMask, QueryTriggerInteraction triggers) {
  const float norm = glm::length(direction);
  if (!(norm > 0.0f) || !std::isfinite(norm)) return {};
  m_impl->Sync();
  RayCollector collector;
  collector.filter = MakeFilter(layerMask, triggers, m_settings);
  collector.origin = origin;
  collector.direction = direction / norm;
  collector.length = std::min(maxDistance, m_settings.maxQueryDistance);
  collector.all = true;
  if (!(collector.length > 0.0f)) return {};
  m_impl->world.rayTest(ToBt(origin), ToBt(origin + collector.direction * collector.length), collector);
  auto& hits = collector.hits;
  for (RaycastHit& hit : hits) hit.rigidbody = hit.collider->m_link->body;
  // Equal distances are ordered by collider id, so the result does not depend on the order in
  // which Bullet found them.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->m_link->id < b.collider->m_link->id;
  });
  // One hit per collider: its nearest.
  std::vector<RaycastHit> unique;
  // Relies on the sort above: the first hit seen of a collider is its nearest. Hits on one mesh at
  // 2 and 5 leave only the one at 2.
  for (const RaycastHit& hit : hits) {
    if (std::none_of(unique.begin(), unique.end(), [&](const RaycastHit& u) { return u.collider == hit.collider; })) unique.push_back(hit);
  }
  return unique;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
  const float norm = glm::length(direction);
  // A zero, negative or NaN radius gives no hit, like an unusable direction.
  if (!(norm > 0.0f) || !std::isfinite(norm) || !(radius > 0.0f)) return std::nullopt;
  m_impl->Sync();
  SweepCollector collector;
  collector.filter = MakeFilter(layerMask, triggers, m_settings);
  collector.origin = origin;
  collector.direction = direction / norm;
  collector.radius = radius;
  collector.length = std::min(maxDistance, m_settings.maxQueryDistance);
  if (!(collector.length > 0.0f)) return std::nullopt;
  btSphereShape sphere(radius);
  // Both ends have the same rotation, so the sweep is a pure translation of the sphere's centre.
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + collector.direction * collector.length));
  m_impl->world.convexSweepTest(&sphere, from, to, collector, 0.0f);
  // The body is filled in only after the sweep, and only if something was hit.
  if (collector.hit) collector.hit->rigidbody = collector.hit->collider->m_link->body;
  return collector.hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                                   QueryTriggerInteraction triggers) {
  if (!(radius > 0.0f)) return {};
  m_impl->Sync();
  btSphereShape sphere(radius);
  // The probe is a local object that is never added to the world; contactTest takes it as it is,
  // and it is gone when the call returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector collector;
  collector.filter = MakeFilter(layerMask, triggers, m_settings);
  collector.probe = &probe;
  m_impl->world.contactTest(&probe, collector);
  // Sorted by id, because the order in which Bullet reports the pairs can depend on the world's
  // history.
  std::sort(collector.found.begin(), collector.found.end(), [](Collider* a, Collider* b) { return a->m_link->id < b->m_link->id; });
  return collector.found;
}

// Asks the collider directly; unlike the queries above, it does not call Sync first.
glm::vec3 PhysicsWorld::ClosestPoint(const glm::vec3& point, const Collider& collider) { return collider.ClosestPoint(point); }

}  // namespace engine
