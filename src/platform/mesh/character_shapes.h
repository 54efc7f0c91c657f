// Smooth rounded shapes for characters and props made by code: a solid of revolution from a
// profile, and the capsules, tapered limbs, ellipsoids, cones and rings built with it. Like the
// primitives they are closed, face outward and use one sub-mesh; they carry smooth normals and no
// uvs (characters are coloured by material).
#pragma once

#include "platform/mesh/mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::mesh {

// Revolves `profile` (x: radius >= 0, y: height), given from the top down, about the Y axis.
// A point of radius 0 is a pole; the first and last points close the solid when their radius is 0.
Mesh MakeLathe(const std::vector<glm::vec2>& profile, int segments = 20);
// Capsule on the Y axis from y = 0 down to y = -length (a limb hanging from its joint), with a
// radius of `topRadius` at the top and `bottomRadius` at the bottom, ends rounded.
Mesh MakeLimb(float length, float topRadius, float bottomRadius, int segments = 16, int capRings = 5);
// Ellipsoid of the given half sizes, centred on the origin.
Mesh MakeEllipsoid(const glm::vec3& radii, int segments = 20, int rings = 12);
// Cone standing on the origin, tip at y = height, with a base cap.
Mesh MakeCone(float radius, float height, int segments = 16);
// Ring in the XY plane around the origin (a torus, or an arc of one `arcDegrees` long centred on
// +Y, with round ends), tube of `tubeRadius`.
Mesh MakeRing(float radius, float tubeRadius, float arcDegrees = 360.0f, int segments = 24, int sides = 10);
// Moves and scales a built mesh in place (normals follow), so parts can be combined.
void TransformMesh(Mesh& mesh, const glm::mat4& matrix);
// Appends `part` to `into` (first sub-mesh of each).
void AppendMesh(Mesh& into, const Mesh& part);

}  // namespace engine::mesh
