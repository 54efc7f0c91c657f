/*
 * Gives each kind of collider two separate paths: a Bullet shape for the physics world, and
 * geometric queries that also work without one. Enabling registers the collider with the current
 * world; setters store a value and mark the collider dirty instead of building anything on the
 * spot. BuildShape fills a ShapeBuild with the shape, its centroid and its volume, while
 * ClosestPoint and Contains go through ClosestLocal. Both work in the node's frame with absolute
 * scale multiplied in, so a change to how one applies size or centre has to be matched in the
 * other. Mesh colliders feed both paths from one cached convex hull.
 */
#include "platform/physics/collider.h"

#include "platform/log/log.h"
#include "platform/mesh/convex_hull.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/node.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using namespace physics_detail;

namespace {

// Nearest point of triangle (a, b, c) to p (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // The dot products place p against the triangle's corners, then its edges, then its face; each
  // test relies on the earlier ones having failed.
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // Edge ab: d1 / (d1 - d3) is the fraction of the way from a to b. With a at the origin, b =
  // (2,0,0), c = (0,2,0) and p = (0.5,-1,0), d1 = 1 and d3 = -3 give 1/4, so the result is
  // (0.5,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // What remains projects into the face. va, vb and vc are proportional to the weights of a, b and
  // c; a's weight stays implicit because the three sum to one.
  const float denominator = 1.0f / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

float MaxComponent(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

namespace physics_detail {

std::unique_ptr<btConvexHullShape> MakeHullShape(const std::vector<glm::vec3>& centred, float margin) {
  auto shape = std::make_unique<btConvexHullShape>();
  // Bullet adds the margin outside the hull's points, so the points are pulled in first to keep
  // the outer size. The margin set below is the one actually applied, which may differ from the
  // one asked for. If nothing usable is left (fewer than 4 corners), the full points get a thin 1
  // mm margin.
  float applied = 0.0f;
  const mesh::ConvexHull shrunk = margin > 0 ? mesh::ComputeConvexHull(centred, margin, &applied) : mesh::ConvexHull{};
  const bool useShrunk = applied > 1e-5f && shrunk.vertices.size() >= 4;
  for (const auto& v : useShrunk ? shrunk.vertices : centred) shape->addPoint(ToBt(v), false);
  shape->setMargin(useShrunk ? applied : 1e-3f);
  // The points were added without updating the bounding box, so it is computed once here, after
  // the margin it includes is set.
  shape->recalcLocalAabb();
  return shape;
}

}  // namespace physics_detail

// --- base

Collider::Collider() : m_link(std::make_unique<ColliderLink>()) {}

// The copy gets a fresh link, so it does not share the original's registration, body or built
// shape.
Collider::Collider(const Collider& other)
    : Component(other), m_isTrigger(other.m_isTrigger), m_material(other.m_material), m_link(std::make_unique<ColliderLink>()) {}

// Covers a collider destroyed while still registered, so the world is not left with a pointer to
// it.
Collider::~Collider() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->m_impl->Register(*this);
  } else {
    log::Warning("Collider on '{}' was enabled with no physics world live; it stays inert", node().name());
  }
}

void Collider::OnDisable() {
  if (m_link->world) m_link->world->m_impl->Unregister(*this);
}

void Collider::MarkShapeChanged() {
  // Set even without a world, because volume() uses this flag to decide whether the last built
  // volume still counts.
  m_link->shapeStale = true;
  if (m_link->world) m_link->world->m_impl->MarkDirty(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again costs no rebuild.
  if (m_isTrigger == trigger) return;
  m_isTrigger = trigger;
  MarkShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  m_material = material;
  // Only marks the collider dirty: friction and restitution do not affect the geometry, so the
  // shape is not flagged stale.
  if (m_link->world) m_link->world->m_impl->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!m_link->world) return nullptr;
  // Pending changes are applied first, since the body link may be out of date until then. This
  // getter can therefore trigger real work.
  m_link->world->m_impl->Flush();
  return m_link->body;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
  const Node& n = node();
  const glm::vec3 position = n.position();
  const glm::quat rotation = n.rotation();
  // Only position and rotation are undone. Scale is handed to ClosestLocal instead, so distances
  // stay in world units; dividing by an uneven scale could pick a different nearest point.
  const glm::vec3 local = glm::inverse(rotation) * (worldPoint - position);
  bool inside = false;
  const glm::vec3 nearest = ClosestLocal(local, glm::abs(n.lossyScale()), inside);
  // An inside point is returned as given, without rounding from the trip through the node's frame.
  return inside ? worldPoint : position + rotation * nearest;
}

bool Collider::Contains(const glm::vec3& worldPoint) const {
  const Node& n = node();
  bool inside = false;
  // The nearest point is discarded. A non-convex mesh never sets inside, so this is false for it
  // everywhere.
  ClosestLocal(glm::inverse(n.rotation()) * (worldPoint - n.position()), glm::abs(n.lossyScale()), inside);
  return inside;
}

double Collider::volume() const {
  const glm::vec3 scale = glm::abs(node().lossyScale());
  // The built volume is reused only if no shape change is pending and the scale still matches. The
  // tolerance is relative, 2e-5 at scale 2, plus a tiny absolute part for axes scaled to zero.
  if (m_link->world && !m_link->shapeStale && glm::all(glm::lessThanEqual(glm::abs(m_link->builtScale - scale), 1e-5f * scale + 1e-9f))) {
    return m_link->build.volume;
  }
  // Otherwise a throwaway shape is built just for its volume; margin 0 will do because the volumes
  // are computed from the sizes, not from the margin.
  ShapeBuild build;
  BuildShape(scale, 0.0f, false, build);
  return build.volume;
}

// --- box

void BoxCollider::SetSize(const glm::vec3& size) {
  m_size = size;
  MarkShapeChanged();
}

void BoxCollider::SetCenter(const glm::vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void BoxCollider::BuildShape(const glm::vec3& scale, float margin, bool, ShapeBuild& out) const {
  // The floor keeps a box of zero size or scale from having zero thickness.
  const glm::vec3 half = glm::max(glm::abs(m_size) * scale * 0.5f, glm::vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet takes a box's margin out of its inside, so it must stay well below the thinnest half
  // extent. A half extent of 0.05 caps a margin of 0.04 at 0.01. The cap also wins over the 1e-4
  // minimum.
  box->setMargin(std::min(std::max(margin, 1e-4f), 0.2f * std::min({half.x, half.y, half.z})));
  out.shape = std::move(box);
  out.centroid = m_center * scale;
  out.offset = btTransform(btQuaternion::getIdentity(), ToBt(out.centroid));
  out.volume = 8.0 * half.x * half.y * half.z;
}

glm::vec3 BoxCollider::ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const {
  const glm::vec3 half = glm::abs(m_size) * scale * 0.5f;
  const glm::vec3 center = m_center * scale;
  const glm::vec3 d = local - center;
  const glm::vec3 q = glm::clamp(d, -half, half);
  // Inside means that clamping changed nothing, so points on the surface count. With half extents
  // 0.5, an offset of (0.8, 0.2, 0) clamps to (0.5, 0.2, 0) and is outside.
  inside = q == d;
  return center + q;
}

// --- sphere

void SphereCollider::SetRadius(float radius) {
  m_radius = radius;
  MarkShapeChanged();
}

void SphereCollider::SetCenter(const glm::vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void SphereCollider::BuildShape(const glm::vec3& scale, float, bool, ShapeBuild& out) const {
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
  // 1.5. The margin argument is unused because Bullet treats the whole radius as margin.
  const float r = std::max(std::abs(m_radius) * MaxComponent(scale), 1e-4f);
  out.shape = std::make_unique<btSphereShape>(r);
  out.centroid = m_center * scale;
  out.offset = btTransform(btQuaternion::getIdentity(), ToBt(out.centroid));
  out.volume = 4.0 / 3.0 * glm::pi<double>() * r * r * r;
}

glm::vec3 SphereCollider::ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const {
  const float r = std::abs(m_radius) * MaxComponent(scale);
  const glm::vec3 center = m_center * scale;
  const glm::vec3 d = local - center;
  const float length = glm::length(d);
  inside = length <= r;
  // The outside branch has length > r >= 0, so the division is never by zero.
  return inside ? local : center + d * (r / length);
}

// --- capsule

void CapsuleCollider::SetRadius(float radius) {
  m_radius = radius;
  MarkShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  m_height = height;
  MarkShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
  m_direction = std::clamp(direction, 0, 2);
  MarkShapeChanged();
}
void CapsuleCollider::SetCenter(const glm::vec3& center) {
  m_center = center;
  MarkShapeChanged();
}

void CapsuleCollider::Scaled(const glm::vec3& scale, float& radius, float& halfSegment) const {
  // Clamped here as well because the constructor stores the direction unchecked.
  const int axis = std::clamp(m_direction, 0, 2);
  const float cross = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  radius = std::max(std::abs(m_radius) * cross, 1e-4f);
  // The end caps come out of the height. Radius 0.5, height 2 along Y at scale (1, 2, 3) gives
  // radius 1.5 and half segment 2 - 1.5 = 0.5. A height below the diameter gives 0, which is a
  // sphere.
  halfSegment = std::max(std::abs(m_height) * scale[axis] * 0.5f - radius, 0.0f);
}

void CapsuleCollider::BuildShape(const glm::vec3& scale, float, bool, ShapeBuild& out) const {
  float r = 0, h = 0;
  Scaled(scale, r, h);
  switch (std::clamp(m_direction, 0, 2)) {
    // Bullet wants the length between the cap centres, not the total height, hence 2 * h.
    case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, 2 * h); break;
    case 1: out.shape = std::make_unique<btCapsuleShape>(r, 2 * h); break;
    default: out.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * h); break;
  }
  out.centroid = m_center * scale;
  out.offset = btTransform(btQuaternion::getIdentity(), ToBt(out.centroid));
  out.volume = glm::pi<double>() * r * r * (2.0 * h) + 4.0 / 3.0 * glm::pi<double>() * r * r * r;
}

glm::vec3 CapsuleCollider::ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const {
  float r = 0, h = 0;
  Scaled(scale, r, h);
  glm::vec3 axis(0.0f);
  axis[std::clamp(m_direction, 0, 2)] = 1.0f;
  const glm::vec3 center = m_center * scale;
  // The nearest point on the inner segment reduces the rest to a sphere test around that point.
  const float along = std::clamp(glm::dot(local - center, axis), -h, h);
  const glm::vec3 spine = center + axis * along;
  const glm::vec3 d = local - spine;
  const float length = glm::length(d);
  inside = length <= r;
  return inside ? local : spine + d * (r / length);
}

// --- mesh

struct MeshCollider::Hull {
  glm::vec3 scale{-1.0f};
  // Kept only to compare addresses; the hull neither owns nor reads the mesh through it.
  const mesh::Mesh* source = nullptr;
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> triangles;
  // A point p is behind a plane when dot(normal, p) <= w. Triangles without area contribute no
  // plane.
  std::vector<glm::vec4> planes;  // outward normal, offset
  glm::vec3 centroid{0.0f};
  double volume = 0.0;
};

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::shared_ptr<const mesh::Mesh> mesh, bool convex) : m_mesh(std::move(mesh)), m_convex(convex) {}

MeshCollider::MeshCollider(const MeshCollider& other)
    : ComponentBase<MeshCollider, Collider>(other), m_mesh(other.m_mesh), m_convex(other.m_convex) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<const mesh::Mesh> mesh) {
  m_mesh = std::move(mesh);
  // Needed when the same mesh object is set again after its contents changed: address and scale
  // would still match and the old hull would be kept. References from hullVertices() end here.
  m_hull.reset();
  MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  // The hull depends only on mesh and scale, so it survives this switch.
  m_convex = convex;
  MarkShapeChanged();
}

bool MeshCollider::isConvex() const { return m_convex; }

// Writes the cache although it is const, so calls on one collider must not overlap across threads.
// The returned reference lasts until the hull is rebuilt or reset.
const MeshCollider::Hull& MeshCollider::HullFor(const glm::vec3& scale) const {
  // Scale read back from a turned node wobbles in its last bits; that is no reason to rebuild.
  if (m_hull && m_hull->source == m_mesh.get() &&
      glm::all(glm::lessThanEqual(glm::abs(m_hull->scale - scale), 1e-5f * scale + 1e-9f))) {
    return *m_hull;
  }
  m_hull = std::make_unique<Hull>();
  m_hull->scale = scale;
  m_hull->source = m_mesh.get();
  if (!m_mesh || m_mesh->positions.empty()) return *m_hull;
  std::vector<glm::vec3> points;
  points.reserve(m_mesh->positions.size());
  // Scaling comes before the hull is computed, so normals, volume and centroid are right for
  // uneven scales too.
  for (const auto& p : m_mesh->positions) points.push_back(p * scale);
  const mesh::ConvexHull hull = mesh::ComputeConvexHull(points);
  m_hull->vertices = hull.vertices;
  m_hull->triangles = hull.triangles;
  // Zero volume is the signal by which BuildShape and ClosestLocal recognise a flat or empty hull.
  m_hull->volume = hull.isFlat() ? 0.0 : hull.volume;
  glm::dvec3 mean(0.0);
  for (const auto& v : hull.vertices) mean += glm::dvec3(v);
  if (!hull.vertices.empty()) mean /= static_cast<double>(hull.vertices.size());
  glm::dvec3 weighted(0.0);
  double total = 0.0;
  for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3) {
    const glm::dvec3 a = glm::dvec3(hull.vertices[hull.triangles[t]]) - mean;
    const glm::dvec3 b = glm::dvec3(hull.vertices[hull.triangles[t + 1]]) - mean;
    const glm::dvec3 c = glm::dvec3(hull.vertices[hull.triangles[t + 2]]) - mean;
    // Each triangle forms a tetrahedron with the mean point, with signed volume a . (b x c) / 6
    // and centroid (a + b + c) / 4 relative to the mean. Unit corners on the three axes give 1/6
    // and (0.25, 0.25, 0.25). Weighting by volume yields the solid's centre of mass, however
    // unevenly its corners are spread.
    const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
    total += v;
    weighted += v * (a + b + c) / 4.0;
    glm::vec3 n = glm::vec3(glm::cross(b - a, c - a));
    const float length = glm::length(n);
    if (length > 0) {
      n /= length;
      m_hull->planes.emplace_back(n, glm::dot(n, hull.vertices[hull.triangles[t]]));
    }
  }
  // A flat hull has no volume to divide by and falls back to the corner average.
  m_hull->centroid = glm::vec3(total > 0 ? mean + weighted / total : mean);
  return *m_hull;
}

const std::vector<glm::vec3>& MeshCollider::hullVertices() const { return HullFor(glm::abs(node().lossyScale())).vertices; }

void MeshCollider::BuildShape(const glm::vec3& scale, float margin, bool onBody, ShapeBuild& out) const {
  if (!m_convex && !onBody && m_mesh && m_mesh->triangleCount() > 0) {
    // Bullet's index array keeps pointers into these vectors instead of copying them, so they live
    // in out and must not be resized or freed while the shape exists.
    out.vertices.reserve(m_mesh->positions.size() * 3);
    for (const auto& p : m_mesh->positions) {
      const glm::vec3 q = p * scale;
      out.vertices.insert(out.vertices.end(), {q.x, q.y, q.z});
    }
    for (uint32_t index : m_mesh->AllTriangles()) out.indices.push_back(static_cast<int>(index));
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m_mesh->positions.size()), out.vertices.data(), static_cast<int>(3 * sizeof(float)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    // The shape holds only a raw pointer to the array. Moving the unique_ptr leaves the array at
    // the same address, and out keeps it alive.
    out.meshInterface = std::move(array);
    const mesh::Aabb box = mesh::ComputeBounds(m_mesh->positions);
    // The vertices stay in the node's frame here, unlike the hull's, which are centred; the box
    // centre is only reported as the centroid.
    out.centroid = box.center() * scale;
    out.volume = 0.0;
    return;
  }
  if (!m_convex && onBody) {
    log::Warning("Mesh collider on '{}' is not convex but moves with a body; it collides as its convex hull", node().name());
  }
  const Hull& hull = HullFor(scale);
  std::unique_ptr<btConvexHullShape> shape;
  if (hull.volume > 0.0) {
    std::vector<glm::vec3> centred;
    centred.reserve(hull.vertices.size());
    // Bullet puts a body's origin at its centre of mass, so the corners are stored around the
    // centroid and out.offset carries the shift back.
    for (const auto& v : hull.vertices) centred.push_back(v - hull.centroid);
    shape = MakeHullShape(centred, margin);
    out.centroid = hull.centroid;
    out.volume = hull.volume;
  } else {
    // Flat or empty: the points themselves, thinly rounded.
    shape = std::make_unique<btConvexHullShape>();
    glm::vec3 mean(0.0f);
    for (const auto& v : hull.vertices) mean += v;
    if (!hull.vertices.empty()) mean /= static_cast<float>(hull.vertices.size());
    for (const auto& v : hull.vertices) shape->addPoint(ToBt(v - mean), false);
    // An empty mesh still yields a valid shape, a single point rounded by the margin.
    if (hull.vertices.empty()) shape->addPoint(btVector3(0, 0, 0), false);
    shape->setMargin(std::max(margin, 1e-3f));
    out.centroid = mean;
    out.volume = 0.0;
  }
  shape->recalcLocalAabb();
  out.shape = std::move(shape);
  out.offset = btTransform(btQuaternion::getIdentity(), ToBt(out.centroid));
}

glm::vec3 MeshCollider::ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const {
  inside = false;
  if (!m_mesh) return local;
  const auto closestOver = [&](const std::vector<glm::vec3>& points, const auto& triangles, const glm::vec3& factor) {
    // With no triangles to search, the query point itself comes back.
    glm::vec3 best = local;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const glm::vec3 q = ClosestOnTriangle(local, points[triangles[t]] * factor, points[triangles[t + 1]] * factor,
                                            points[triangles[t + 2]] * factor);
      const float distance = glm::dot(q - local, q - local);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = q;
      }
    }
    return best;
  };
  // Mesh positions are unscaled and need the factor; hull vertices already include the scale, so
  // the call at the end passes 1.
  if (!m_convex) return closestOver(m_mesh->positions, m_mesh->AllTriangles(), scale);
  const Hull& hull = HullFor(scale);
  if (hull.volume > 0.0) {
    // Inside means behind every face plane, with a small tolerance for points on the surface. The
    // volume check comes first because a test over an empty plane list would pass for any point.
    inside = std::all_of(hull.planes.begin(), hull.planes.end(),
                         [&](const glm::vec4& plane) { return glm::dot(glm::vec3(plane), local) - plane.w <= 1e-6f; });
    if (inside) return local;
  }
  return closestOver(hull.vertices, hull.triangles, glm::vec3(1.0f));
}

}  // namespace engine
