// Collision shapes on scene nodes. A collider belongs to the nearest Rigidbody on its node or a
// parent (it then moves with that body); without one it is static (it may still be moved by
// moving its node). Triggers report overlaps and never push anything.
//
// Sizes are in the node's local units: the node's world scale applies (absolute values; a
// sphere takes the largest axis, a capsule the largest of its two cross axes). Colliders on
// child nodes of a body keep the offset they had when the body last rebuilt its shape (adding,
// enabling or changing a collider rebuilds it); moving such a child later does not move the
// shape. Re-parenting a collider under another body takes effect when it is next enabled.
#pragma once

#include "platform/mesh/mesh.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderLink;
struct ShapeBuild;
}  // namespace physics_detail

struct PhysicsMaterial {
  float friction = 0.6f;
  float restitution = 0.0f;
};

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger);
  // The body's material is taken from its first solid collider.
  const PhysicsMaterial& material() const { return m_material; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider moves with (nullptr for static colliders and before it is placed in
  // a live physics world).
  Rigidbody* attachedRigidbody() const;

  // The point of this collider nearest to `worldPoint` (the point itself when it is inside).
  // Uses the node's current transform; works without a physics world too. Non-convex meshes
  // give the nearest point of their surface.
  glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;
  bool Contains(const glm::vec3& worldPoint) const;

  // Enclosed volume in world units (0 for non-convex meshes).
  double volume() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Ask for the shape to be built again (call after changing a size).
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend struct physics_detail::ColliderLink;

  // Builds the collision shape for the given absolute world scale.
  virtual void BuildShape(const glm::vec3& scale, float margin, bool onBody, physics_detail::ShapeBuild& out) const = 0;
  // Nearest point in the collider's frame (node frame in world units, scale applied).
  virtual glm::vec3 ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const = 0;
  virtual bool isConvex() const { return true; }

  bool m_isTrigger = false;
  PhysicsMaterial m_material;
  std::unique_ptr<physics_detail::ColliderLink> m_link;
};

class BoxCollider final : public ComponentBase<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f)) : m_size(size), m_center(center) {}
  const glm::vec3& size() const { return m_size; }
  const glm::vec3& center() const { return m_center; }
  void SetSize(const glm::vec3& size);
  void SetCenter(const glm::vec3& center);

 private:
  void BuildShape(const glm::vec3& scale, float margin, bool onBody, physics_detail::ShapeBuild& out) const override;
  glm::vec3 ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const override;
  glm::vec3 m_size{1.0f};
  glm::vec3 m_center{0.0f};
};

class SphereCollider final : public ComponentBase<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f)) : m_radius(radius), m_center(center) {}
  float radius() const { return m_radius; }
  const glm::vec3& center() const { return m_center; }
  void SetRadius(float radius);
  void SetCenter(const glm::vec3& center);

 private:
  void BuildShape(const glm::vec3& scale, float margin, bool onBody, physics_detail::ShapeBuild& out) const override;
  glm::vec3 ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const override;
  float m_radius = 0.5f;
  glm::vec3 m_center{0.0f};
};

class CapsuleCollider final : public ComponentBase<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() = default;
  // `height` includes both hemispherical ends; `direction` is the axis: 0 X, 1 Y, 2 Z.
  CapsuleCollider(float radius, float height, int direction = 1, const glm::vec3& center = glm::vec3(0.0f))
      : m_radius(radius), m_height(height), m_direction(direction), m_center(center) {}
  float radius() const { return m_radius; }
  float height() const { return m_height; }
  int direction() const { return m_direction; }
  const glm::vec3& center() const { return m_center; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int direction);
  void SetCenter(const glm::vec3& center);

 private:
  void BuildShape(const glm::vec3& scale, float margin, bool onBody, physics_detail::ShapeBuild& out) const override;
  glm::vec3 ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const override;
  // Half length of the inner segment and radius once scaled.
  void Scaled(const glm::vec3& scale, float& radius, float& halfSegment) const;
  float m_radius = 0.5f;
  float m_height = 2.0f;
  int m_direction = 1;
  glm::vec3 m_center{0.0f};
};

// A mesh as collider: `convex` uses the convex hull of the mesh's vertices (what bodies need);
// otherwise the triangles themselves, for static scenery only (on a body it falls back to convex,
// with a warning).
class MeshCollider final : public ComponentBase<MeshCollider, Collider> {
 public:
  MeshCollider();
  explicit MeshCollider(std::shared_ptr<const mesh::Mesh> mesh, bool convex = true);
  MeshCollider(const MeshCollider& other);
  ~MeshCollider() override;

  const std::shared_ptr<const mesh::Mesh>& sharedMesh() const { return m_mesh; }
  void SetSharedMesh(std::shared_ptr<const mesh::Mesh> mesh);
  bool convex() const { return m_convex; }
  void SetConvex(bool convex);
  // Corners of the convex hull in the node's frame, scale applied (empty without a mesh).
  const std::vector<glm::vec3>& hullVertices() const;

 private:
  struct Hull;
  void BuildShape(const glm::vec3& scale, float margin, bool onBody, physics_detail::ShapeBuild& out) const override;
  glm::vec3 ClosestLocal(const glm::vec3& local, const glm::vec3& scale, bool& inside) const override;
  bool isConvex() const override;
  const Hull& HullFor(const glm::vec3& scale) const;

  std::shared_ptr<const mesh::Mesh> m_mesh;
  bool m_convex = true;
  mutable std::unique_ptr<Hull> m_hull;  // cache for the last scale; not copied
};

}  // namespace engine
