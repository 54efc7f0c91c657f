// Ready-made meshes are closed, outward-facing solids of the expected volume.
#include "mesh_checks.h"
#include "platform/mesh/convex_hull.h"
#include "platform/mesh/polygon.h"
#include "platform/mesh/primitives.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace engine::mesh;

// Area of the regular polygon that stands in for the circle, as equal triangles around the centre.
// For 16 segments and radius 0.5 it is about 0.765, against 0.785 for the true circle, so the
// faceted volumes can be compared tightly.
double PolygonArea(int segments, double radius) { return 0.5 * segments * radius * radius * std::sin(glm::two_pi<double>() / segments); }

// A volume of 0 marks the sphere, whose volume is checked separately below. Triangle counts follow
// from the facets: a cylinder segment has two on the side and one in each cap. The sphere has 19
// bands of 25 quads and two pole bands of 25 single triangles, 950 + 50 = 1000.
TEST(Primitives, AreClosedOutwardSolidsOfTheirVolume) {
  struct Case {
    const char* name;
    Mesh mesh;
    double volume;
    size_t triangles;
  } cases[] = {
      {"box", MakeBox({2, 3, 4}), 24.0, 12},
      {"cylinder", MakeCylinder(0.5f, 2.0f, 16), PolygonArea(16, 0.5) * 2.0, 16 * 4},
      {"tube", MakeTube(1.0f, 0.5f, 1.0f, 12), (PolygonArea(12, 1.0) - PolygonArea(12, 0.5)) * 1.0, 12 * 8},
      {"sphere 1000", MakeSphere(1.0f, 25, 21), 0.0, 1000},
      {"L prism", MakePrism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 2.0f), 4.0 * 2.0, 4 * 2 + 6 * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(meshtest::IsClosedSolid(c.mesh));
    EXPECT_EQ(c.mesh.triangleCount(), c.triangles);
    if (c.volume > 0) {
      EXPECT_NEAR(Volume(c.mesh), c.volume, 1e-5 * c.volume);
    }
  }
  // The sphere's polyhedron is a little smaller than the ball.
  const double sphere = Volume(MakeSphere(1.0f, 25, 21));
  EXPECT_GT(sphere, 0.97 * 4.0 / 3.0 * glm::pi<double>());
  EXPECT_LT(sphere, 4.0 / 3.0 * glm::pi<double>());
}

TEST(Primitives, NormalsPointOutOfTheFaces) {
  const Mesh box = MakeBox({1, 1, 1});
  for (size_t t = 0; t < box.submeshes[0].size(); t += 3) {
    const auto a = box.submeshes[0][t], b = box.submeshes[0][t + 1], c = box.submeshes[0][t + 2];
    const glm::vec3 faceNormal = glm::normalize(glm::cross(box.positions[b] - box.positions[a], box.positions[c] - box.positions[a]));
    // The first check ties the stored normal to the winding. The second compares the face with the
    // direction from the origin to its centre, which means outward only because the box surrounds
    // the origin.
    EXPECT_GT(glm::dot(faceNormal, box.normals[a]), 0.99f);
    EXPECT_GT(glm::dot(faceNormal, (box.positions[a] + box.positions[b] + box.positions[c]) / 3.0f), 0.0f);
  }
}

TEST(ConvexHull, KeepsOnlyTheCornersOfACube) {
  std::vector<glm::vec3> points;
  // The three low bits of i pick the signs of x, y and z: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i) points.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  std::mt19937 random(7);
  // Staying within 0.9 keeps the random points clear of the faces, so none of them can become a
  // corner. The fixed seed repeats the same points in every run.
  std::uniform_real_distribution<float> inside(-0.9f, 0.9f);
  for (int i = 0; i < 50; ++i) points.emplace_back(inside(random), inside(random), inside(random));
  points.emplace_back(1, 0, 0);  // on a face: not a corner
  const ConvexHull hull = ComputeConvexHull(points);
  EXPECT_EQ(hull.vertices.size(), 8u);
  EXPECT_NEAR(hull.volume, 8.0, 1e-6);
  EXPECT_FALSE(hull.isFlat());
  EXPECT_TRUE(meshtest::IsClosedSolid(MakeConvexHullMesh(points)));
}

// Measures every point against the plane of every hull triangle; none may lie more than 1e-5
// outside. This relies on the triangles being wound outward.
TEST(ConvexHull, ContainsEveryInputPoint) {
  std::mt19937 random(11);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  std::vector<glm::vec3> points(300);
  for (auto& p : points) p = {gauss(random), gauss(random) * 0.3f, gauss(random) * 2.0f};
  const ConvexHull hull = ComputeConvexHull(points);
  // Without this, a hull that has no triangles would pass the loop below with nothing checked.
  ASSERT_FALSE(hull.isFlat());
  for (size_t t = 0; t < hull.triangles.size(); t += 3) {
    const glm::dvec3 a = hull.vertices[hull.triangles[t]], b = hull.vertices[hull.triangles[t + 1]], c = hull.vertices[hull.triangles[t + 2]];
    const glm::dvec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const auto& p : points) ASSERT_LE(glm::dot(n, glm::dvec3(p) - a), 1e-5);
  }
}

// Coplanar points, two points and no points at all are valid input: the hull reports itself flat,
// and the mesh made from a flat set is empty.
TEST(ConvexHull, FlatAndTinyInputsHaveNoInside) {
  EXPECT_TRUE(ComputeConvexHull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}}).isFlat());
  EXPECT_TRUE(ComputeConvexHull({{0, 0, 0}, {1, 0, 0}}).isFlat());
  EXPECT_TRUE(ComputeConvexHull({}).isFlat());
  EXPECT_EQ(MakeConvexHullMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).triangleCount(), 0u);
}

// Each face of the cube of side 2 moves in by 0.1, leaving a side of 1.8 and a volume of 5.832.
// The margin actually used comes back through the last argument.
TEST(ConvexHull, ShrinkMovesFacesInward) {
  std::vector<glm::vec3> corners;
  for (int i = 0; i < 8; ++i) corners.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
  float applied = 0;
  const ConvexHull hull = ComputeConvexHull(corners, 0.1f, &applied);
  EXPECT_FLOAT_EQ(applied, 0.1f);
  EXPECT_NEAR(hull.volume, 1.8 * 1.8 * 1.8, 1e-2);  // shrunk corners are computed, not snapped
}

// Adds up signed areas, positive for counter-clockwise triangles. Zero-area ones are allowed and
// -1e-12 leaves room for rounding. Overlaps do not cancel out but make the total too large, which
// the caller's area check catches.
double TriangleArea(const std::vector<glm::dvec2>& p, const std::vector<uint32_t>& tris) {
  double area = 0;
  for (size_t t = 0; t < tris.size(); t += 3) {
    const glm::dvec2 a = p[tris[t]], b = p[tris[t + 1]], c = p[tris[t + 2]];
    const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GE(twice, -1e-12) << "triangle " << t / 3 << " is wound backwards";
    area += twice * 0.5;
  }
  return area;
}

// The loops index into one shared point list; the hole runs clockwise, against its outline.
// Expected counts are corners plus twice the holes minus two for each outline, so the square with
// its hole needs 8 + 2 - 2 = 8.
TEST(Polygon, TriangulatesOutlinesWithHolesAndCollinearPoints) {
  struct Case {
    const char* name;
    std::vector<glm::dvec2> points;
    std::vector<std::vector<uint32_t>> loops;
    double area;
    size_t triangles;
  } cases[] = {
      // Square 4x4 with a 2x2 hole: 8 corners, 8 triangles.
      {"square with hole",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}},
       {{0, 1, 2, 3}, {4, 5, 6, 7}},
       12.0,
       8},
      // Midpoints on the edges must be kept as corners of the triangles.
      {"collinear midpoints", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}, {{0, 1, 2, 3, 4, 5}}, 4.0, 4},
      // An L shape is not convex.
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {{0, 1, 2, 3, 4, 5}}, 4.0, 4},
      // Two islands in one call.
      {"two islands", {{0, 0}, {1, 0}, {1, 1}, {5, 0}, {6, 0}, {6, 1}}, {{0, 1, 2}, {3, 4, 5}}, 1.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> triangles;
    EXPECT_TRUE(TriangulatePolygon(c.points, c.loops, triangles));
    // The area alone would not notice a skipped midpoint: the square split into two triangles also
    // covers 4.0, but the six corners need four.
    EXPECT_EQ(triangles.size(), c.triangles * 3);
    EXPECT_NEAR(TriangleArea(c.points, triangles), c.area, 1e-9);
  }
}

}  // namespace
