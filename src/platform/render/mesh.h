// Triangle meshes shared by renderers: positions, normals, vertex colours, optional texture
// coordinates and one index list per sub-mesh (sub-mesh i is drawn with material slot i, so a cut
// piece can carry its cut faces in a second sub-mesh with their own material).
//
// Conventions (as in phone engines): the world is left-handed with +X right, +Y up, +Z forward;
// a triangle's front is the side from which its vertices run CLOCKWISE; normals point out of the
// front. `RecalculateNormals` follows that rule.
//
// Meshes are always held by shared_ptr (`Mesh::Create`) and uploaded to the GPU once, at first
// use; after editing the arrays of a mesh already in use, call `MarkChanged()` so that bounds and
// the GPU copy are refreshed. A mesh may be shared by any number of renderers.
#pragma once

#include "platform/render/color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace mesh {
struct Mesh;
}

// Axis-aligned box.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half size

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& point) const;
  void Encapsulate(const glm::vec3& point);
  // The box around this box once transformed by `matrix`.
  Bounds Transformed(const glm::mat4& matrix) const;
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
  // A drawable copy of geometry (a slicer's piece, a generated plane); nullptr when the geometry
  // is inconsistent (the problem is logged).
  static std::shared_ptr<Mesh> FromGeometry(const mesh::Mesh& geometry, std::string name = "Mesh");

  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // empty: computed by MarkChanged
  std::vector<Color> colors;       // empty: white
  std::vector<glm::vec2> uvs;      // empty: zero
  std::vector<std::vector<uint32_t>> submeshes;  // triangle lists

  // Recomputes smooth normals from the triangles (vertices shared by faces are averaged).
  void RecalculateNormals();
  void RecalculateBounds();
  // Call after editing the arrays: checks them, fills missing normals, refreshes the bounds and
  // schedules a new GPU upload. Returns false (and logs) when an index is out of range or an
  // attribute array has the wrong length; such a mesh is not drawn.
  bool MarkChanged();

  const Bounds& bounds() const { return m_bounds; }
  bool isValid() const { return m_valid; }
  uint64_t id() const { return m_id; }
  uint32_t version() const { return m_version; }
  int submeshCount() const { return static_cast<int>(submeshes.size()); }
  size_t triangleCount() const;

  explicit Mesh(std::string meshName);

 private:
  uint64_t m_id;
  uint32_t m_version = 0;
  Bounds m_bounds;
  bool m_valid = true;
};

// Ready-made meshes, built once per call (keep and share the result).
namespace primitives {
// Unit box centred on the origin, flat faces (24 vertices), uv 0..1 on each face.
std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
// Horizontal square facing +Y, centred on the origin.
std::shared_ptr<Mesh> Plane(float size = 10.0f, int subdivisions = 1);
// Vertical square in the XY plane facing -Z (toward a camera looking along +Z); uv 0..1.
std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Upright cylinder on the Y axis, centred on the origin, with caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
}  // namespace primitives

}  // namespace engine
