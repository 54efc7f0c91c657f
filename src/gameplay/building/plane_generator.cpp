/*
 * Builds a flat grid mesh centred on the origin and hands it to a renderer. BuildMesh produces the
 * vertices and indices at local height 0, while GenerateMesh checks its inputs, assigns mesh and
 * material, and moves the renderer's node to the requested height.
 */
#include "gameplay/building/plane_generator.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"

namespace Tolvek {

std::shared_ptr<engine::Mesh> PlaneGenerator::BuildMesh(int size, int subdivisions) {
  auto mesh = engine::Mesh::Create("GroundPlane");
  // Guards the divisions below; the caller gets an empty mesh, not a null pointer.
  if (subdivisions < 1) return mesh;
  const int n = subdivisions + 1;
  const float s = static_cast<float>(size) / static_cast<float>(subdivisions);
  const float half = static_cast<float>(size) * 0.5f;
  mesh->positions.reserve(static_cast<size_t>(n * n));
  mesh->uvs.reserve(static_cast<size_t>(n * n));
  // z varies fastest, so vertex (c, r) has index c * n + r, which the triangle loop relies on.
  // Size 10 with 2 subdivisions gives n = 3, a step of 5 and coordinates -5, 0 and 5. The uvs run
  // from 0 to 1 once across the whole plane.
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r < n; ++r) {
      mesh->positions.emplace_back(s * static_cast<float>(c) - half, 0.0f, s * static_cast<float>(r) - half);
      mesh->uvs.emplace_back(static_cast<float>(c) / static_cast<float>(subdivisions),
                             static_cast<float>(r) / static_cast<float>(subdivisions));
    }
  }
  std::vector<uint32_t> triangles;
  triangles.reserve(static_cast<size_t>(subdivisions * subdivisions * 6));
  const auto d = static_cast<uint32_t>(subdivisions);
  for (int q = 0; q < subdivisions; ++q) {
    // Starting each strip at q * n skips the last vertex of the previous column, which begins no
    // cell.
    auto v = static_cast<uint32_t>(q * n);
    for (int cell = 0; cell < subdivisions; ++cell) {
      // v + 1 is the neighbour in z and v + d + 1 the one in x. With d = 2 the first cell gives 0,
      // 1, 4 and 0, 4, 3; this winding makes the cross product of the edges point up, so swapping
      // two indices would turn the ground over.
      triangles.insert(triangles.end(), {v, v + 1, v + d + 2, v, v + d + 2, v + d + 1});
      v += 1;
    }
  }
  mesh->submeshes = {std::move(triangles)};
  mesh->RecalculateNormals();
  mesh->MarkChanged();
  return mesh;
}

void PlaneGenerator::GenerateMesh(int size, int subdivisions, float height) {
  // Tested here as well as in BuildMesh so that bad input leaves the renderer's present mesh
  // untouched.
  if (subdivisions < 1) {
    engine::log::Error("PlaneGenerator on '{}': subdivisions must be at least 1, got {}", node().name(), subdivisions);
    return;
  }
  if (!m_meshRenderer) {
    engine::log::Error("PlaneGenerator on '{}' has no mesh renderer", node().name());
    return;
  }
  m_meshRenderer->mesh = BuildMesh(size, subdivisions);
  m_meshRenderer->SetSharedMaterial(mat);
  engine::Node& target = m_meshRenderer->node();
  const glm::vec3 position = target.position();
  target.SetPosition({position.x, height, position.z});
}

}  // namespace Tolvek
