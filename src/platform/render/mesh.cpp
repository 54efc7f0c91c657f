/*
 * Builds simple solids and flat shapes centred on the origin, with positions, normals, uvs and a
 * single triangle list in submesh 0. Each builder creates that submesh first, adds vertices, then
 * indices, and calls MarkChanged once the data is complete. AddTriangle reads positions already
 * stored, so a triangle's vertices must be in the mesh before it is called. Faces that meet at a
 * hard edge have separate vertices, because each vertex holds just one normal.
 */
#include "platform/render/mesh.h"


#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace primitives {
namespace {

// Puts a triangle's vertices in clockwise order seen from `outward`.
void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
  const auto& p = mesh.positions;
  // Only the sign against `outward` matters, so that vector needs no unit length. For a 1 by 1
  // quad facing -Z, corners 0, 1, 2 give (0, 0, -1), which agrees with outward, and the order
  // stays.
  const glm::vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
  auto& list = mesh.submeshes[0];
  if (glm::dot(n, outward) >= 0.0f) {
    list.insert(list.end(), {a, b, c});
  } else {
    list.insert(list.end(), {a, c, b});
  }
}

}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
  auto mesh = Mesh::Create("Box");
  mesh->submeshes.resize(1);
  const glm::vec3 h = size * 0.5f;
  struct Face {
    glm::vec3 n, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                        {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}};
  for (const Face& face : faces) {
    // Seen from outside, u runs right and v up (left-handed: right = up x forward, forward = -n).
    const glm::vec3 u = glm::cross(face.n, face.v);
    const auto base = static_cast<uint32_t>(mesh->positions.size());
    const glm::vec2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
      // The corner is placed on a cube from -1 to 1 and then scaled by the half size: for size (2,
      // 4, 6), the +X face's first corner (1, -1, -1) becomes (1, -2, -3).
      mesh->positions.push_back((face.n + u * c.x + face.v * c.y) * h);
      mesh->normals.push_back(face.n);
      mesh->uvs.push_back((c + 1.0f) * 0.5f);
    }
    auto& list = mesh->submeshes[0];
    // The corners run bottom left, top left, top right, bottom right, which already is the winding
    // AddTriangle would choose for positive sizes.
    list.insert(list.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Plane(float size, int subdivisions) {
  auto mesh = Mesh::Create("Plane");
  mesh->submeshes.resize(1);
  // Must come before the step and the uvs, which divide by it.
  subdivisions = std::max(1, subdivisions);
  const int n = subdivisions + 1;
  const float step = size / static_cast<float>(subdivisions);
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r < n; ++r) {
      mesh->positions.emplace_back(step * static_cast<float>(c) - size * 0.5f, 0.0f, step * static_cast<float>(r) - size * 0.5f);
      mesh->normals.emplace_back(0.0f, 1.0f, 0.0f);
      mesh->uvs.emplace_back(static_cast<float>(c) / static_cast<float>(subdivisions),
                             static_cast<float>(r) / static_cast<float>(subdivisions));
    }
  }
  for (int c = 0; c < subdivisions; ++c) {
    for (int r = 0; r < subdivisions; ++r) {
      // Vertices are stored column by column, so the neighbour in the next column is n further on.
      // With 2 subdivisions n is 3, and column 1, row 2 is vertex 5.
      const auto v = static_cast<uint32_t>(c * n + r);
      const auto right = static_cast<uint32_t>(v + n);
      AddTriangle(*mesh, v, v + 1, right + 1, {0, 1, 0});
      AddTriangle(*mesh, v, right + 1, right, {0, 1, 0});
    }
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Quad(float width, float height) {
  auto mesh = Mesh::Create("Quad");
  mesh->submeshes.resize(1);
  const float w = width * 0.5f, h = height * 0.5f;
  mesh->positions = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
  // The quad faces -Z, towards a viewer looking along +Z.
  mesh->normals.assign(4, glm::vec3(0, 0, -1));
  mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  AddTriangle(*mesh, 0, 1, 2, {0, 0, -1});
  AddTriangle(*mesh, 0, 2, 3, {0, 0, -1});
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto mesh = Mesh::Create("Sphere");
  mesh->submeshes.resize(1);
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * glm::pi<float>();
    // The first and last vertex of a ring share a position, so u can reach 1 at the seam instead
    // of running back to 0 across the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = u * glm::two_pi<float>();
      // The minus starts the rings at the bottom pole, so v grows upwards.
      const glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
      mesh->positions.push_back(n * radius);
      mesh->normals.push_back(n);
      mesh->uvs.emplace_back(u, v);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<uint32_t>(r * row + s), b = a + 1, c = static_cast<uint32_t>(a + row), d = c + 1;
      // The sum of two opposite corners points away from the centre, which is enough to orient
      // both triangles.
      const glm::vec3 mid = mesh->positions[a] + mesh->positions[d];
      // At the poles a whole ring falls on one point, so one triangle of each cell there would
      // have no area and is skipped.
      if (r != 0) AddTriangle(*mesh, a, b, d, mid);
      if (r != rings - 1) AddTriangle(*mesh, a, d, c, mid);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto mesh = Mesh::Create("Cylinder");
  mesh->submeshes.resize(1);
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // Side: its own ring of vertices so the caps keep flat normals.
  for (int s = 0; s <= segments; ++s) {
    const float theta = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
    const glm::vec3 n(std::cos(theta), 0.0f, std::sin(theta));
    for (float y : {-h, h}) {
      mesh->positions.push_back(n * radius + glm::vec3(0, y, 0));
      mesh->normals.push_back(n);
      mesh->uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments), y > 0 ? 1.0f : 0.0f);
    }
  }
  for (int s = 0; s < segments; ++s) {
    // Each step stored a bottom and a top vertex, so a and a + 1 form one edge, a + 2 and a + 3
    // the next.
    const auto a = static_cast<uint32_t>(s * 2);
    // With at least 3 segments neighbouring normals are at most 120 degrees apart, so their sum
    // cannot vanish.
    const glm::vec3 outward = mesh->normals[a] + mesh->normals[a + 2];
    AddTriangle(*mesh, a, a + 1, a + 3, outward);
    AddTriangle(*mesh, a, a + 3, a + 2, outward);
  }
  for (float y : {-h, h}) {
    const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
    // Taken before the push, so it is the index the centre vertex is about to get; the rim follows
    // from centre + 1.
    const auto centre = static_cast<uint32_t>(mesh->positions.size());
    mesh->positions.emplace_back(0, y, 0);
    mesh->normals.push_back(n);
    mesh->uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float theta = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
      mesh->positions.emplace_back(std::cos(theta) * radius, y, std::sin(theta) * radius);
      mesh->normals.push_back(n);
      mesh->uvs.emplace_back(0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta));
    }
    for (int s = 0; s < segments; ++s) {
      // The rim has one vertex more than there are segments, so centre + 2 + s is still in range
      // for the last one.
      AddTriangle(*mesh, centre, centre + 1 + static_cast<uint32_t>(s), centre + 2 + static_cast<uint32_t>(s), n);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace primitives
}  // namespace engine
