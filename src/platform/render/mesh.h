// The renderer draws the engine's one mesh type (platform/mesh/mesh.h: arrays, sub-meshes,
// bounds and the version that schedules GPU uploads), held by shared_ptr and shared by any number
// of renderers and colliders; this header adds the renderer's ready-made meshes.
#pragma once

#include "platform/mesh/mesh.h"
#include "platform/render/color.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

using Mesh = mesh::Mesh;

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
