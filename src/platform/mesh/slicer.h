// Cutting a closed mesh by a plane into an upper piece (the side the normal points to) and a
// lower piece, each closed again by a cap over the cut (triangulated, holes included) that goes
// to its own sub-mesh so it can carry the inside material. Pieces of earlier cuts cut the same
// way. Works in the mesh's own space: turn a world plane into it first (`ToLocal`).
//
// A plane that only touches the mesh (through a vertex, along an edge, in a face, or closer to
// every vertex than the tolerance) misses: no result, the mesh stays whole.
#pragma once

#include "platform/mesh/mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

namespace engine::mesh {

struct Plane {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // need not be unit length; zero or non-finite never cuts

  // The same plane seen in the space that `worldToLocal` maps into (any affine matrix).
  Plane ToLocal(const glm::mat4& worldToLocal) const;
};

struct SliceOptions {
  // Sub-mesh that receives the cap triangles; kAppendSubmesh adds a new one after the last.
  static constexpr uint32_t kAppendSubmesh = 0xFFFFFFFFu;
  uint32_t capSubmesh = kAppendSubmesh;
  // Colour of the cap vertices when the mesh has colours.
  glm::vec4 capColor{1.0f};
  // World units per uv unit on the cap (planar mapping in the cut plane).
  float capUvScale = 1.0f;
  // Vertices this close to the plane count as on it; 0 picks a tolerance from the mesh's size.
  float tolerance = 0.0f;
};

struct SliceResult {
  Mesh upper;  // on the side the normal points to
  Mesh lower;
  uint32_t capSubmesh = 0;  // where the caps went, in both pieces
};

// Nothing when the plane misses, the normal is unusable or the mesh fails `Validate`.
std::optional<SliceResult> Slice(const Mesh& mesh, const Plane& plane, const SliceOptions& options = {});

}  // namespace engine::mesh
