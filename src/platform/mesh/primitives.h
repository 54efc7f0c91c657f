// Ready-made closed meshes for building pieces, tests and benchmarks. All are centred on the
// origin, face outward (see mesh.h), carry normals and uvs, and use one sub-mesh.
#pragma once

#include "platform/mesh/mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::mesh {

// Box of the given size, flat faces (24 vertices, 12 triangles).
Mesh MakeBox(const glm::vec3& size = glm::vec3(1.0f));
// Upright cylinder on the Y axis with flat caps; smooth sides.
Mesh MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
// Upright pipe on the Y axis: a cylinder with a coaxial hole of `innerRadius`.
Mesh MakeTube(float outerRadius = 0.5f, float innerRadius = 0.25f, float height = 1.0f, int segments = 24);
// Latitude-longitude sphere: 2 x segments x (rings - 1) triangles.
Mesh MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Flat-shaded convex hull of the points (empty mesh when the points span no volume).
Mesh MakeConvexHullMesh(const std::vector<glm::vec3>& points);
// Axis-aligned extrusion of a simple polygon given counter-clockwise in the XZ plane (seen from
// +Y), from y = 0 to y = height. Convex or not; no holes. Used for L- and U-shaped walls.
Mesh MakePrism(const std::vector<glm::vec2>& outlineXZ, float height);

}  // namespace engine::mesh
