// Draws a mesh on its node: `MeshRenderer` holds the shared mesh and one material per sub-mesh.
//
// `sharedMaterial(slot)` is the material as assigned (possibly shared with other renderers);
// `material(slot)` gives this renderer its own copy on first use and returns it, so that a
// highlight or a crushed grey changes this object only. A sub-mesh without a material of its own
// uses the last material. The world bounds follow the node's transform.
#pragma once

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

#include <memory>
#include <vector>

namespace engine {

class MeshRenderer : public ComponentBase<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
  MeshRenderer(const MeshRenderer& other);

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
  Material* sharedMaterial(int slot = 0) const;
  void SetSharedMaterial(std::shared_ptr<Material> material, int slot = 0);
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of the slot's material (made from the shared one at first call);
  // nullptr when the slot has no material.
  Material* material(int slot = 0);
  // Material that draws sub-mesh `submesh` (nullptr: the sub-mesh is not drawn).
  const Material* MaterialForSubmesh(int submesh) const;

  Bounds worldBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> m_materials;
  std::vector<bool> m_ownCopy;  // slot holds this renderer's own copy
};

}  // namespace engine
