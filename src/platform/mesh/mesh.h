// Geometry meshes for game logic: the triangle data that slicing, convex hulls and mesh colliders
// work on (no GPU state here; a renderer copies these arrays into its own mesh).
//
// Conventions (the same as the renderer's): outward normal of triangle (a, b, c) is
// cross(b - a, c - a), i.e. a triangle's front is the side from which its vertices run clockwise
// in the engine's left-handed world. `normals`, `colors` and `uvs` are either empty or hold one
// entry per position. Sub-mesh i is a triangle list drawn with material slot i.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::mesh {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<uint32_t>> submeshes;  // 3 indices per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const;
  // Every triangle of every sub-mesh, in sub-mesh order.
  std::vector<uint32_t> AllTriangles() const;
  // Smooth normals per vertex index (split vertices keep their own normals).
  void RecalculateNormals();
  // Empty when the arrays are consistent; otherwise what is wrong (index out of range, attribute
  // array of the wrong length, a non-finite position).
  std::string Validate() const;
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

}  // namespace engine::mesh
