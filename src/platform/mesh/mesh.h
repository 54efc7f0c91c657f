// The one triangle mesh of the engine: slicing, convex hulls, mesh colliders and renderers all
// work on the same object, so a cut piece's mesh is made once and shared by its renderer and its
// collider (hold it by shared_ptr; `Mesh::Create` or std::make_shared).
//
// Conventions: the world is left-handed with +X right, +Y up, +Z forward; the outward normal of
// triangle (a, b, c) is cross(b - a, c - a), i.e. a triangle's front is the side from which its
// vertices run clockwise. `normals`, `colors` and `uvs` are either empty or hold one entry per
// position (empty colours draw white, empty uvs zero, empty normals are filled by MarkChanged).
// Sub-mesh i is a triangle list drawn with material slot i (a cut piece carries its cap in the
// last one, so it can take the inside material).
//
// Renderers upload a mesh to the GPU once per `version()`: after editing the arrays of a mesh in
// use, call `MarkChanged()` so the bounds and the GPU copy are refreshed. A copy of a mesh is a
// new mesh with its own id.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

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

namespace mesh {

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh") { return std::make_shared<Mesh>(std::move(name)); }
  // Moves built arrays (a primitive, a slicer's piece) into a shared mesh, named and checked with
  // MarkChanged (an inconsistent mesh is kept but not drawn).
  static std::shared_ptr<Mesh> Share(Mesh&& built, std::string name);

  std::string name = "Mesh";
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<uint32_t>> submeshes;  // 3 indices per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const;
  int submeshCount() const { return static_cast<int>(submeshes.size()); }
  // Every triangle of every sub-mesh, in sub-mesh order.
  std::vector<uint32_t> AllTriangles() const;
  // Smooth normals per vertex index (split vertices keep their own normals; triangles with an
  // index out of range are skipped).
  void RecalculateNormals();
  void RecalculateBounds();
  // Empty when the arrays are consistent; otherwise what is wrong (index out of range, attribute
  // array of the wrong length, a non-finite position).
  std::string Validate() const;
  // Call after editing the arrays: checks them, fills missing normals, refreshes the bounds and
  // schedules a new GPU upload. Returns false (and logs) when the mesh is inconsistent; such a
  // mesh is not drawn.
  bool MarkChanged();

  // Valid after MarkChanged.
  const Bounds& bounds() const { return m_state.bounds; }
  bool isValid() const { return m_state.valid; }
  uint64_t id() const { return m_identity.id; }
  uint32_t version() const { return m_state.version; }

 private:
  // A copied or moved-to mesh is another mesh: it never shares an id (the GPU cache key).
  struct Identity {
    Identity();
    Identity(const Identity&) : Identity() {}
    Identity& operator=(const Identity&) { return *this; }
    uint64_t id;
  };
  struct State {
    uint32_t version = 0;
    Bounds bounds;
    bool valid = true;
  };
  Identity m_identity;
  State m_state;
};

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};
// Bounds of the positions (all zero for an empty mesh).
Aabb ComputeBounds(const std::vector<glm::vec3>& positions);

// Enclosed volume (signed: negative when the triangles face inward). Meaningful for closed meshes.
double Volume(const Mesh& mesh);
// Centre of the enclosed volume; the mean of the positions when the volume is (nearly) zero.
glm::dvec3 VolumeCentroid(const Mesh& mesh);

// Watertightness on welded positions (vertices at the same position count as one, so split
// normals or uvs do not open a mesh).
struct ClosureReport {
  size_t edges = 0;
  size_t openEdges = 0;         // used by one triangle only
  size_t nonManifoldEdges = 0;  // used by more than two triangles
  size_t inconsistentEdges = 0; // two triangles running the same way along the edge
  size_t degenerateTriangles = 0;  // two corners at the same position
  bool closed() const { return openEdges == 0 && nonManifoldEdges == 0 && inconsistentEdges == 0 && edges > 0; }
};
ClosureReport CheckClosure(const Mesh& mesh);

}  // namespace mesh
}  // namespace engine
