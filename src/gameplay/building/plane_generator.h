// The ground of a level: a flat square mesh of size × size units, subdivided into cells, facing
// up, at a given height. An authoring tool: the level builder runs it once on the template.
#pragma once

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <memory>

namespace Tolvek {

class PlaneGenerator : public engine::ComponentBase<PlaneGenerator> {
 public:
  engine::Ref<engine::MeshRenderer> m_meshRenderer{};  // also holds the mesh (the mesh filter)
  std::shared_ptr<engine::Material> mat{};
  int m_size = 10;
  int m_subdivisions = 2;
  float m_height = -1.0f;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_meshRenderer); }

  void GenerateMesh() { GenerateMesh(m_size, m_subdivisions, m_height); }
  // (subdivisions + 1)² vertices from (-size/2, 0, -size/2) to (size/2, 0, size/2),
  // subdivisions² × 6 indices; the renderer's node goes to `height`, keeping x and z.
  void GenerateMesh(int size, int subdivisions, float height);

  // The mesh alone (no renderer needed).
  static std::shared_ptr<engine::Mesh> BuildMesh(int size, int subdivisions);
};

}  // namespace Tolvek
