/*
 * Wraps Bullet's btConvexHullComputer and turns its result into the engine's triangle form.
 * Corners are copied out first, snapped back to input points unless the hull was shrunk, and
 * averaged into a mean. That mean then serves as the inside reference twice: to wind each face
 * outward and to sum the volume. Snapping therefore has to finish before any face is read.
 */
#include "platform/mesh/convex_hull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mesh {

ConvexHull ComputeConvexHull(const std::vector<glm::vec3>& points, float shrink, float* appliedShrink) {
  ConvexHull hull;
  if (appliedShrink) *appliedShrink = 0.0f;
  // Too few points for a face: they come back unchanged, duplicates included, with no triangles
  // and zero volume, so isFlat() holds. The return also keeps points[0] below from reading an
  // empty vector.
  if (points.size() < 3) {
    hull.vertices = points;
    return hull;
  }
  btConvexHullComputer computer;
  const btScalar applied = computer.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)),
                                            static_cast<int>(points.size()), shrink, shrink > 0 ? 0.25f : 0.0f);
  // Bullet returns a negative amount when shrinking leaves nothing; callers see that as 0.
  if (appliedShrink) *appliedShrink = applied < 0 ? 0.0f : static_cast<float>(applied);

  // The hull routine works on quantised coordinates and hands back vertices up to ~1e-4 of the
  // extent away from the points they stand for; an unshrunk hull's corners are input points, so
  // snap each back to the nearest one.
  std::vector<uint32_t> byX;
  float extent = 0.0f;
  // A shrunk hull has corners that match no input point, so byX stays empty and snap returns them
  // untouched.
  if (applied <= 0) {
    byX.resize(points.size());
    for (uint32_t i = 0; i < byX.size(); ++i) byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](uint32_t a, uint32_t b) { return points[a].x < points[b].x; });
    glm::vec3 lo = points[0], hi = points[0];
    for (const auto& p : points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  }
  auto snap = [&](const glm::vec3& v) {
    if (byX.empty()) return v;
    // Half width of the x search: an extent of 2 gives 0.002001. The constant term keeps the
    // window open when all points coincide. Only x is limited here; the nearest point in 3D wins,
    // and v itself stays if none is in range.
    const float window = 1e-3f * extent + 1e-6f;
    auto it = std::lower_bound(byX.begin(), byX.end(), v.x - window, [&](uint32_t i, float x) { return points[i].x < x; });
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 found = v;
    for (; it != byX.end() && points[*it].x <= v.x + window; ++it) {
      const glm::vec3 d = points[*it] - v;
      const float distance = glm::dot(d, d);
      if (distance < best) {
        best = distance;
        found = points[*it];
      }
    }
    return found;
  };
  hull.vertices.reserve(computer.vertices.size());
  glm::dvec3 mean(0.0);
  for (int i = 0; i < computer.vertices.size(); ++i) {
    const btVector3& v = computer.vertices[i];
    hull.vertices.push_back(snap(glm::vec3(v.x(), v.y(), v.z())));
    mean += glm::dvec3(hull.vertices.back());
  }
  // Guards the division below.
  if (hull.vertices.empty()) return hull;
  mean /= static_cast<double>(hull.vertices.size());

  std::vector<uint32_t> face;
  for (int f = 0; f < computer.faces.size(); ++f) {
    face.clear();
    const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
    const btConvexHullComputer::Edge* edge = start;
    // The size test ends the walk even if the edges never lead back to the start.
    do {
      face.push_back(static_cast<uint32_t>(edge->getTargetVertex()));
      edge = edge->getNextEdgeOfFace();
    } while (edge != start && face.size() <= hull.vertices.size());
    if (face.size() < 3) continue;
    // Newell normal of the polygon decides whether the face runs the wrong way for our rule.
    glm::dvec3 normal(0.0), centre(0.0);
    for (size_t i = 0; i < face.size(); ++i) {
      const glm::dvec3 a = hull.vertices[face[i]], b = hull.vertices[face[(i + 1) % face.size()]];
      normal += glm::cross(a, b);
      centre += a;
    }
    centre /= static_cast<double>(face.size());
    const bool flip = glm::dot(normal, centre - mean) < 0.0;
    // Fan from corner 0: five corners give (0,1,2), (0,2,3), (0,3,4); a flipped face swaps the
    // last two of each.
    for (size_t i = 1; i + 1 < face.size(); ++i) {
      if (flip) {
        hull.triangles.insert(hull.triangles.end(), {face[0], face[i + 1], face[i]});
      } else {
        hull.triangles.insert(hull.triangles.end(), {face[0], face[i], face[i + 1]});
      }
    }
  }
  // Each triangle forms a tetrahedron with the mean, adding six times its volume. A 2 x 2 x 2 box
  // sums to 48, hence 8.
  double sixTimes = 0.0;
  for (size_t t = 0; t + 2 < hull.triangles.size(); t += 3) {
    const glm::dvec3 a = glm::dvec3(hull.vertices[hull.triangles[t]]) - mean;
    const glm::dvec3 b = glm::dvec3(hull.vertices[hull.triangles[t + 1]]) - mean;
    const glm::dvec3 c = glm::dvec3(hull.vertices[hull.triangles[t + 2]]) - mean;
    sixTimes += glm::dot(a, glm::cross(b, c));
  }
  hull.volume = sixTimes / 6.0;
  return hull;
}

}  // namespace engine::mesh
