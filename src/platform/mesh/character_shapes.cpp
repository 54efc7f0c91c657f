/*
 * Builds rounded body-part meshes from a few numbers. Limbs, ellipsoids and cones are written as a
 * profile of (radius, height) points that MakeLathe spins around the Y axis, while MakeRing sweeps
 * a circle along an arc in the XY plane. Each builder puts its triangles in submesh 0 and computes
 * normals last, once positions and indices are complete. TransformMesh and AppendMesh then place
 * finished parts and join them into one mesh.
 */
#include "platform/mesh/character_shapes.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::mesh {

// The profile must run from top to bottom: the winding assumes it, and a profile listed upward
// comes out inside out. Fewer than two points give a mesh with one empty submesh. For example, a
// cone with 3 segments has the apex, 3 ring vertices and a cap centre, 5 vertices in all, with 3
// side and 3 base triangles.
Mesh MakeLathe(const std::vector<glm::vec2>& profile, int segments) {
  segments = std::max(segments, 3);
  Mesh mesh;
  mesh.submeshes.resize(1);
  if (profile.size() < 2) return mesh;
  // One ring per profile point; a pole is a single vertex. No seam copies: smooth all round.
  std::vector<uint32_t> ringStart;
  for (const glm::vec2& point : profile) {
    ringStart.push_back(static_cast<uint32_t>(mesh.positions.size()));
    // A zero or negative radius collapses to one vertex on the axis; the same test recurs below
    // and must stay identical, or indices would point into the wrong ring.
    if (point.x <= 0.0f) {
      mesh.positions.emplace_back(0.0f, point.y, 0.0f);
      continue;
    }
    for (int k = 0; k < segments; ++k) {
      const float theta = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
      mesh.positions.emplace_back(point.x * std::cos(theta), point.y, point.x * std::sin(theta));
    }
  }
  auto& list = mesh.submeshes[0];
  // Maps a ring and step to a vertex index. The modulo joins the last step back to the first, so k
  // + 1 needs no special case.
  const auto at = [&](size_t ring, int k) -> uint32_t {
    if (profile[ring].x <= 0.0f) return ringStart[ring];
    return ringStart[ring] + static_cast<uint32_t>(k % segments);
  };
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    const bool topPole = profile[r].x <= 0.0f, bottomPole = profile[r + 1].x <= 0.0f;
    // Two poles in a row span no surface. With a single pole, one triangle of each quad would have
    // two equal corners, so only the other is added.
    if (topPole && bottomPole) continue;
    for (int k = 0; k < segments; ++k) {
      const uint32_t a = at(r, k), b = at(r, k + 1), c = at(r + 1, k), d = at(r + 1, k + 1);
      // Going down the profile and around toward +Z, as the sphere primitive does.
      if (!topPole) list.insert(list.end(), {a, b, c});
      if (!bottomPole) list.insert(list.end(), {b, d, c});
    }
  }
  // Caps for open ends (a profile that does not end on a pole).
  const auto cap = [&](size_t ring, bool top) {
    if (profile[ring].x <= 0.0f) return;
    const auto centre = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.emplace_back(0.0f, profile[ring].y, 0.0f);
    for (int k = 0; k < segments; ++k) {
      const uint32_t a = at(ring, k), b = at(ring, k + 1);
      if (top) {
        list.insert(list.end(), {centre, b, a});
      } else {
        list.insert(list.end(), {centre, a, b});
      }
    }
  };
  cap(0, true);
  cap(profile.size() - 1, false);
  mesh.RecalculateNormals();
  return mesh;
}

// The limb hangs from the origin down -Y, with the two half spheres joined by a straight, possibly
// tapered side. With length 1 and both radii 0.1, the centres lie at -0.035 and -0.965, so the
// surface runs from 0.065 down to -1.065.
Mesh MakeLimb(float length, float topRadius, float bottomRadius, int segments, int capRings) {
  capRings = std::max(capRings, 2);
  std::vector<glm::vec2> profile;
  // The ends' half spheres are centred a little inside the joints, which sit in the rounded ends.
  const float topCentre = -topRadius * 0.35f;
  const float bottomCentre = -length + bottomRadius * 0.35f;
  for (int i = 0; i <= capRings; ++i) {
    const float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
    profile.emplace_back(topRadius * std::sin(phi), topCentre + topRadius * std::cos(phi));
  }
  for (int i = 0; i <= capRings; ++i) {
    const float phi = glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
    profile.emplace_back(bottomRadius * std::sin(phi), bottomCentre + bottomRadius * std::cos(phi));
  }
  // The sine of a rounded pi need not be exactly zero, and a tiny positive radius would make
  // MakeLathe build a ring and a cap instead of a pole.
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return MakeLathe(profile, segments);
}

// Spins a unit sphere and then scales it per axis, so the normals are recomputed for the stretched
// shape by TransformMesh.
Mesh MakeEllipsoid(const glm::vec3& radii, int segments, int rings) {
  rings = std::max(rings, 3);
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    profile.emplace_back(i == 0 || i == rings ? 0.0f : std::sin(phi), std::cos(phi));
  }
  Mesh mesh = MakeLathe(profile, segments);
  TransformMesh(mesh, glm::scale(glm::mat4(1.0f), radii));
  return mesh;
}

// The base sits at y = 0 with the apex above it; the profile ends off the axis, so MakeLathe
// closes the base with a cap.
Mesh MakeCone(float radius, float height, int segments) {
  return MakeLathe({{0.0f, height}, {radius, 0.0f}}, segments);
}

// The arc is centred on +Y, and radius must not be zero because the outward direction is the
// normalized tube centre. From 359.9 degrees up the ring is closed.
Mesh MakeRing(float radius, float tubeRadius, float arcDegrees, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  const bool full = arcDegrees >= 359.9f;
  const float arc = glm::radians(std::clamp(arcDegrees, 1.0f, 360.0f));
  // An open arc needs one more cross-section than it has segments: 90 degrees in 4 segments gives
  // 5, at -45, -22.5, 0, 22.5 and 45. A closed ring reuses the first one instead.
  const int steps = full ? segments : segments + 1;
  Mesh mesh;
  mesh.submeshes.resize(1);
  for (int s = 0; s < steps; ++s) {
    // Angle from +Y, running toward +X.
    const float a = full ? glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments)
                         : -arc * 0.5f + arc * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 centre(radius * std::sin(a), radius * std::cos(a), 0.0f);
    const glm::vec3 out = glm::normalize(centre);
    for (int k = 0; k < sides; ++k) {
      const float b = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
      mesh.positions.push_back(centre + tubeRadius * (std::cos(b) * out + std::sin(b) * glm::vec3(0, 0, 1)));
    }
  }
  auto& list = mesh.submeshes[0];
  for (int s = 0; s < segments; ++s) {
    const int next = full ? (s + 1) % segments : s + 1;
    for (int k = 0; k < sides; ++k) {
      const uint32_t a = s * sides + k, b = s * sides + (k + 1) % sides, c = next * sides + k, d = next * sides + (k + 1) % sides;
      list.insert(list.end(), {a, b, c});
      list.insert(list.end(), {b, d, c});
    }
  }
  if (!full) {
    // Round ends: a fan to a point just past each end.
    for (int end = 0; end < 2; ++end) {
      const int s = end == 0 ? 0 : segments;
      const float a = -arc * 0.5f + arc * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 tangent(std::cos(a), -std::sin(a), 0.0f);
      const glm::vec3 centre(radius * std::sin(a), radius * std::cos(a), 0.0f);
      const auto tip = static_cast<uint32_t>(mesh.positions.size());
      mesh.positions.push_back(centre + tangent * (end == 0 ? tubeRadius * 0.8f : -tubeRadius * 0.8f));
      for (int k = 0; k < sides; ++k) {
        const uint32_t a0 = s * sides + k, a1 = s * sides + (k + 1) % sides;
        if (end == 0) {
          list.insert(list.end(), {tip, a1, a0});
        } else {
          list.insert(list.end(), {tip, a0, a1});
        }
      }
    }
  }
  mesh.RecalculateNormals();
  return mesh;
}

// The matrix must be affine, since the resulting w is dropped without a divide.
void TransformMesh(Mesh& mesh, const glm::mat4& matrix) {
  for (glm::vec3& p : mesh.positions) p = glm::vec3(matrix * glm::vec4(p, 1.0f));
  // A mirroring matrix turns the triangles inside out: swap two corners to keep them outward.
  if (glm::determinant(glm::mat3(matrix)) < 0.0f) {
    for (auto& list : mesh.submeshes) {
      for (size_t t = 0; t + 2 < list.size(); t += 3) std::swap(list[t + 1], list[t + 2]);
    }
  }
  mesh.normals.clear();
  mesh.RecalculateNormals();
}

// Puts every submesh of the part into submesh 0, shifting its indices by the vertex count held
// before the append. The part must be a different mesh, because the loops would otherwise grow the
// lists they are reading.
void AppendMesh(Mesh& into, const Mesh& part) {
  if (into.submeshes.empty()) into.submeshes.resize(1);
  const auto base = static_cast<uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
  // Existing normals are extended only when the part has one per vertex. Otherwise the counts
  // differ afterwards, and the check at the end recomputes normals for the whole mesh.
  if (!into.normals.empty() || base == 0) {
    if (part.normals.size() == part.positions.size()) {
      into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    } else {
      into.normals.clear();
    }
  }
  for (const auto& list : part.submeshes) {
    for (uint32_t index : list) into.submeshes[0].push_back(base + index);
  }
  if (into.normals.size() != into.positions.size()) {
    into.normals.clear();
    into.RecalculateNormals();
  }
}

}  // namespace engine::mesh
