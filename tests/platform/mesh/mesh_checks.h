// Checks shared by the mesh tests: a piece is sound when it is closed, consistently wound,
// encloses a positive volume, has finite attributes and lies on its side of the cutting plane.
#pragma once

#include "platform/mesh/mesh.h"
#include "platform/mesh/slicer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace meshtest {

inline ::testing::AssertionResult IsClosedSolid(const engine::mesh::Mesh& mesh) {
  if (const std::string problem = mesh.Validate(); !problem.empty()) return ::testing::AssertionFailure() << problem;
  const auto report = engine::mesh::CheckClosure(mesh);
  if (!report.closed()) {
    return ::testing::AssertionFailure() << "edges " << report.edges << ", open " << report.openEdges << ", non-manifold "
                                         << report.nonManifoldEdges << ", inconsistent " << report.inconsistentEdges;
  }
  const double volume = engine::mesh::Volume(mesh);
  if (!(volume > 0.0)) return ::testing::AssertionFailure() << "volume " << volume;
  for (const auto& n : mesh.normals) {
    if (!(std::abs(glm::length(n) - 1.0f) < 1e-3f)) return ::testing::AssertionFailure() << "normal of length " << glm::length(n);
  }
  for (const auto& c : mesh.colors) {
    if (!std::isfinite(c.r + c.g + c.b + c.a)) return ::testing::AssertionFailure() << "non-finite colour";
  }
  for (const auto& uv : mesh.uvs) {
    if (!std::isfinite(uv.x + uv.y)) return ::testing::AssertionFailure() << "non-finite uv";
  }
  return ::testing::AssertionSuccess();
}

// Every vertex of the piece is on its side of the plane, within `tolerance`.
inline ::testing::AssertionResult OnSide(const engine::mesh::Mesh& mesh, const engine::mesh::Plane& plane, bool upper,
                                         double tolerance) {
  const glm::dvec3 n = glm::normalize(glm::dvec3(plane.normal));
  const double d = glm::dot(n, glm::dvec3(plane.point));
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const double s = glm::dot(n, glm::dvec3(mesh.positions[i])) - d;
    if (upper ? s < -tolerance : s > tolerance) {
      return ::testing::AssertionFailure() << "vertex " << i << " is " << s << " from the plane on the wrong side";
    }
  }
  return ::testing::AssertionSuccess();
}

inline double SurfaceArea(const engine::mesh::Mesh& mesh) {
  double area = 0.0;
  for (const auto& list : mesh.submeshes) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const glm::dvec3 a = mesh.positions[list[t]], b = mesh.positions[list[t + 1]], c = mesh.positions[list[t + 2]];
      area += glm::length(glm::cross(b - a, c - a)) * 0.5;
    }
  }
  return area;
}

// Both pieces sound and their volumes add up to the original's: within 1e-5 relative, or within
// what rounding the cut points to floats can move a surface of that area when that is more (thin
// slivers far from the origin).
inline void ExpectSoundCut(const engine::mesh::Mesh& original, const engine::mesh::Plane& plane,
                           const engine::mesh::SliceResult& result, double sideTolerance) {
  EXPECT_TRUE(IsClosedSolid(result.upper)) << "upper piece";
  EXPECT_TRUE(IsClosedSolid(result.lower)) << "lower piece";
  EXPECT_TRUE(OnSide(result.upper, plane, true, sideTolerance));
  EXPECT_TRUE(OnSide(result.lower, plane, false, sideTolerance));
  const double whole = engine::mesh::Volume(original);
  const double parts = engine::mesh::Volume(result.upper) + engine::mesh::Volume(result.lower);
  double maxAbs = 0.0;
  for (const auto& p : original.positions) maxAbs = std::max({maxAbs, std::abs(double(p.x)), std::abs(double(p.y)), std::abs(double(p.z))});
  const double rounding = 2.0 * FLT_EPSILON * maxAbs * SurfaceArea(original);
  EXPECT_NEAR(parts, whole, std::max(1e-5 * std::abs(whole), rounding));
}

}  // namespace meshtest
