/*
 * Builds simple solids as indexed triangle lists in one sub-mesh. Each builder creates that
 * sub-mesh first, because the code after it, including AddQuad and AddWall, appends to
 * submeshes[0]. Positions, normals and uvs must grow in step, as one index addresses all three and
 * the slicer refuses arrays of unequal length. Vertices are repeated wherever normals or uvs
 * change, so the surface closes through equal positions, not shared indices. That is why
 * neighbouring parts compute their common points with the same expressions.
 */
#include "platform/mesh/primitives.h"

#include "platform/mesh/convex_hull.h"
#include "platform/mesh/polygon.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace engine::mesh {
namespace {

// Appends a quad whose corners run so that its front faces `normal`.
void AddQuad(Mesh& mesh, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& u, const glm::vec3& v) {
  // cross(u, v) == normal, corners counter-clockwise in (u, v).
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : corners) {
    mesh.positions.push_back(center + u * c.x + v * c.y);
    mesh.normals.push_back(normal);
    // Maps corner coordinates -1..1 to 0..1, so corner (1, -1) gets uv (1, 0).
    mesh.uvs.push_back((c + 1.0f) * 0.5f);
  }
  mesh.submeshes[0].insert(mesh.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Mesh MakeBox(const glm::vec3& size) {
  Mesh mesh;
  mesh.submeshes.resize(1);
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  // The last two arguments are half-extents, ordered so that their cross product points along the
  // normal; opposite faces therefore swap them. Size (2, 4, 6) gives h = (1, 2, 3), and this face
  // has its corners at (1, ±2, ±3).
  AddQuad(mesh, x, {1, 0, 0}, y, z);
  AddQuad(mesh, -x, {-1, 0, 0}, z, y);
  AddQuad(mesh, y, {0, 1, 0}, z, x);
  AddQuad(mesh, -y, {0, -1, 0}, x, z);
  AddQuad(mesh, z, {0, 0, 1}, x, y);
  AddQuad(mesh, -z, {0, 0, -1}, y, x);
  return mesh;
}

namespace {

// Ring of `segments` points around the Y axis; point k at angle 2 pi k / segments.
glm::vec3 RingPoint(float radius, float y, int k, int segments) {
  // The modulo makes k == segments give exactly the point of k == 0. Without it, the cosine and
  // sine of a rounded full turn would differ slightly from those of zero and leave a hairline gap
  // at the seam.
  const float angle = glm::two_pi<float>() * static_cast<float>(k % segments) / static_cast<float>(segments);
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Side wall between two heights; `outward` false makes it face the axis (inner wall of a tube).
void AddWall(Mesh& mesh, float radius, float y0, float y1, int segments, bool outward) {
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  // One column more than there are segments: the last repeats the first one's positions but
  // carries u = 1 instead of 0, so the texture does not run backwards across the final segment.
  for (int k = 0; k <= segments; ++k) {
    const glm::vec3 p0 = RingPoint(radius, y0, k, segments), p1 = RingPoint(radius, y1, k, segments);
    glm::vec3 n = glm::normalize(glm::vec3(p0.x, 0, p0.z));
    if (!outward) n = -n;
    const float u = static_cast<float>(k) / static_cast<float>(segments);
    mesh.positions.insert(mesh.positions.end(), {p0, p1});
    mesh.normals.insert(mesh.normals.end(), {n, n});
    mesh.uvs.insert(mesh.uvs.end(), {glm::vec2(u, 0), glm::vec2(u, 1)});
  }
  auto& list = mesh.submeshes[0];
  for (int k = 0; k < segments; ++k) {
    // Columns are stored as low, high pairs. With base 0 and k = 1, a = 2 and b = 3 are this
    // column's low and high points, c = 4 and d = 5 the next one's.
    const uint32_t a = base + 2 * k, b = a + 1, c = a + 2, d = a + 3;
    // With angle growing from +X toward +Z, cross((c - a), (b - a)) points away from the axis.
    if (outward) {
      list.insert(list.end(), {a, b, c, c, b, d});
    } else {
      // The same two triangles, split along the same diagonal b-c, with their winding reversed to
      // match the negated normals.
      list.insert(list.end(), {a, c, b, c, d, b});
    }
  }
}

}  // namespace

Mesh MakeCylinder(float radius, float height, int segments) {
  // Fewer than three segments enclose no volume, and zero would divide by zero in RingPoint.
  segments = std::max(segments, 3);
  Mesh mesh;
  mesh.submeshes.resize(1);
  const float h = height * 0.5f;
  AddWall(mesh, radius, -h, h, segments, true);
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? h : -h;
    const glm::vec3 n(0, side == 0 ? 1.0f : -1.0f, 0);
    // Caps get their own vertices because their normals are vertical while the wall's are radial;
    // sharing them would smooth the rim.
    const auto centre = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.emplace_back(0, y, 0);
    mesh.normals.push_back(n);
    mesh.uvs.emplace_back(0.5f, 0.5f);
    for (int k = 0; k < segments; ++k) {
      const glm::vec3 p = RingPoint(radius, y, k, segments);
      mesh.positions.push_back(p);
      mesh.normals.push_back(n);
      mesh.uvs.emplace_back(0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius);
    }
    auto& list = mesh.submeshes[0];
    for (int k = 0; k < segments; ++k) {
      // The cap needs no repeated seam column, since its uvs come from x and z. With 24 segments,
      // k = 23 wraps b back to centre + 1.
      const uint32_t a = centre + 1 + k, b = centre + 1 + (k + 1) % segments;
      if (side == 0) {
        list.insert(list.end(), {centre, b, a});
      } else {
        list.insert(list.end(), {centre, a, b});
      }
    }
  }
  return mesh;
}

Mesh MakeTube(float outerRadius, float innerRadius, float height, int segments) {
  segments = std::max(segments, 3);
  // A hole wider than the pipe would turn the cap quads over; outer 0.5 with inner 0.8 becomes
  // 0.5.
  innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
  Mesh mesh;
  mesh.submeshes.resize(1);
  const float h = height * 0.5f;
  AddWall(mesh, outerRadius, -h, h, segments, true);
  AddWall(mesh, innerRadius, -h, h, segments, false);
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? h : -h;
    const glm::vec3 n(0, side == 0 ? 1.0f : -1.0f, 0);
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (int k = 0; k < segments; ++k) {
      for (float r : {outerRadius, innerRadius}) {
        const glm::vec3 p = RingPoint(r, y, k, segments);
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.emplace_back(0.5f + 0.5f * p.x / outerRadius, 0.5f + 0.5f * p.z / outerRadius);
      }
    }
    auto& list = mesh.submeshes[0];
    for (int k = 0; k < segments; ++k) {
      // Outer and inner points alternate, so outer ones sit at even offsets from base and each
      // inner one directly follows its outer partner.
      const uint32_t o0 = base + 2 * k, i0 = o0 + 1;
      const uint32_t o1 = base + 2 * ((k + 1) % segments), i1 = o1 + 1;
      if (side == 0) {
        list.insert(list.end(), {o0, i0, o1, o1, i0, i1});
      } else {
        list.insert(list.end(), {o0, o1, i0, o1, i1, i0});
      }
    }
  }
  return mesh;
}

Mesh MakeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // A single band would have only pole rows, and both of its triangles per segment would be
  // skipped below.
  rings = std::max(rings, 2);
  Mesh mesh;
  mesh.submeshes.resize(1);
  for (int r = 0; r <= rings; ++r) {
    const float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    for (int k = 0; k <= segments; ++k) {
      const float theta = glm::two_pi<float>() * static_cast<float>(k % segments) / static_cast<float>(segments);
      glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      // The sine of a rounded pi is not exactly zero, so the poles are set outright; all vertices
      // of a pole row then share one position.
      if (r == 0) n = {0, 1, 0};
      if (r == rings) n = {0, -1, 0};
      mesh.positions.push_back(n * radius);
      mesh.normals.push_back(n);
      mesh.uvs.emplace_back(static_cast<float>(k) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings));
    }
  }
  auto& list = mesh.submeshes[0];
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int k = 0; k < segments; ++k) {
      const uint32_t a = r * row + k, b = a + 1, c = a + row, d = c + 1;
      // Going down the rings and around toward +Z, cross(c - a, b - a) points outward.
      if (r != 0) list.insert(list.end(), {a, b, c});
      // In the first band a and b are both the pole, in the last c and d are, so each of those
      // bands drops its zero-area triangle. With 24 segments and 16 rings, 768 - 48 = 720
      // triangles remain.
      if (r != rings - 1) list.insert(list.end(), {b, d, c});
    }
  }
  return mesh;
}

Mesh MakeConvexHullMesh(const std::vector<glm::vec3>& points) {
  Mesh mesh;
  mesh.submeshes.resize(1);
  const ConvexHull hull = ComputeConvexHull(points);
  // The result then has one empty sub-mesh and no vertices.
  if (hull.isFlat()) return mesh;
  for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3) {
    const glm::vec3 a = hull.vertices[hull.triangles[t]], b = hull.vertices[hull.triangles[t + 1]],
                    c = hull.vertices[hull.triangles[t + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // A triangle without area has no direction; a fixed up vector avoids dividing by zero.
    n = length > 0 ? n / length : glm::vec3(0, 1, 0);
    // No vertex is shared between triangles, which keeps each face's normal flat.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {a, b, c});
    mesh.normals.insert(mesh.normals.end(), {n, n, n});
    mesh.uvs.insert(mesh.uvs.end(), {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1)});
    mesh.submeshes[0].insert(mesh.submeshes[0].end(), {base, base + 1, base + 2});
  }
  return mesh;
}

Mesh MakePrism(const std::vector<glm::vec2>& outlineXZ, float height) {
  Mesh mesh;
  mesh.submeshes.resize(1);
  const size_t n = outlineXZ.size();
  if (n < 3) return mesh;
  std::vector<glm::dvec2> points(outlineXZ.begin(), outlineXZ.end());
  std::vector<uint32_t> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint32_t>(i);
  std::vector<uint32_t> capTriangles;
  // The outline must have positive area from x toward z, such as (0,0), (1,0), (1,1), (0,1). The
  // returned flag is not checked: even on failure each ring edge belongs to one triangle, so the
  // caps still meet the walls.
  TriangulatePolygon(points, {ring}, capTriangles);
  auto& list = mesh.submeshes[0];
  // Caps: a triangle with positive (x, z) area faces -Y under our rule.
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? height : 0.0f;
    const glm::vec3 normal(0, side == 0 ? 1.0f : -1.0f, 0);
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const auto& p : outlineXZ) {
      mesh.positions.emplace_back(p.x, y, p.y);
      mesh.normals.push_back(normal);
      mesh.uvs.push_back(p);
    }
    for (size_t t = 0; t + 2 < capTriangles.size(); t += 3) {
      const uint32_t a = base + capTriangles[t], b = base + capTriangles[t + 1], c = base + capTriangles[t + 2];
      if (side == 0) {
        // Both caps reuse one triangulation; the top swaps two corners to face +Y.
        list.insert(list.end(), {a, c, b});
      } else {
        list.insert(list.end(), {a, b, c});
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 p = outlineXZ[i], q = outlineXZ[(i + 1) % n];
    const glm::vec2 d = q - p;
    // The edge turned a quarter away from the interior: from (0,0) to (1,0), with the interior at
    // positive z, it gives (0, 0, -1).
    glm::vec3 normal(d.y, 0, -d.x);
    const float length = glm::length(normal);
    // Repeated outline points make a zero-length edge; its quad has no area but still gets a
    // finite normal.
    normal = length > 0 ? normal / length : glm::vec3(1, 0, 0);
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {{p.x, 0, p.y}, {q.x, 0, q.y}, {q.x, height, q.y}, {p.x, height, p.y}});
    mesh.normals.insert(mesh.normals.end(), {normal, normal, normal, normal});
    // Wall uvs are in mesh units like the cap's, so an edge 3 long and 2 high spans (3, 2) and
    // textures keep one scale. Each wall restarts at u = 0.
    const float u = glm::length(d);
    mesh.uvs.insert(mesh.uvs.end(), {glm::vec2(0, 0), glm::vec2(u, 0), glm::vec2(u, height), glm::vec2(0, height)});
    list.insert(list.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  return mesh;
}

}  // namespace engine::mesh
