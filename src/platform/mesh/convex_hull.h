// Convex hull of a point set (exact-arithmetic hull of the physics library underneath), used by
// convex mesh colliders and by content tools. Triangles face outward: cross(b - a, c - a).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::mesh {

struct ConvexHull {
  std::vector<glm::vec3> vertices;  // the extreme points only
  std::vector<uint32_t> triangles;  // 3 indices into `vertices` per triangle
  double volume = 0.0;
  // Fewer than four points off one plane: the hull has no inside.
  bool isFlat() const { return volume <= 0.0 || triangles.size() < 12; }
};

// `shrink` > 0 moves every face that far toward the inside (clamped to a quarter of the inner
// radius); the amount really applied is stored in `appliedShrink` when given.
ConvexHull ComputeConvexHull(const std::vector<glm::vec3>& points, float shrink = 0.0f, float* appliedShrink = nullptr);

}  // namespace engine::mesh
