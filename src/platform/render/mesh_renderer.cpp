/*
 * Keeps a renderer's material slots and a parallel flag per slot that says whether the material
 * there is this renderer's own clone. The setters put shared materials in and clear the flags;
 * material() clones on first use and sets the flag. OnEnable and OnDisable enter and remove the
 * renderer in the shared render list.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"
#include "platform/scene/node.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> meshToDraw, std::shared_ptr<Material> material)
    : mesh(std::move(meshToDraw)) {
  SetSharedMaterial(std::move(material));
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : ComponentBase<MeshRenderer>(other),
      mesh(other.mesh),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      m_materials(other.m_materials),
      m_ownCopy(other.m_ownCopy) {
  // A copy of a renderer with its own material gets its own material too.
  for (size_t i = 0; i < m_materials.size(); ++i) {
    // Slots still shared keep pointing at the same material; an owned one is cloned, or a change
    // made through one renderer would show on both.
    if (m_ownCopy[i] && m_materials[i]) m_materials[i] = m_materials[i]->Clone();
  }
}

Material* MeshRenderer::sharedMaterial(int slot) const {
  return slot >= 0 && slot < static_cast<int>(m_materials.size()) ? m_materials[static_cast<size_t>(slot)].get() : nullptr;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material, int slot) {
  if (slot < 0) return;
  if (slot >= static_cast<int>(m_materials.size())) {
    // Both vectors grow together. Slots skipped over stay null, so setting slot 2 on an empty
    // renderer leaves slots 0 and 1 without a material.
    m_materials.resize(static_cast<size_t>(slot) + 1);
    m_ownCopy.resize(static_cast<size_t>(slot) + 1, false);
  }
  m_materials[static_cast<size_t>(slot)] = std::move(material);
  m_ownCopy[static_cast<size_t>(slot)] = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  m_materials = std::move(materials);
  m_ownCopy.assign(m_materials.size(), false);
}

Material* MeshRenderer::material(int slot) {
  if (slot < 0 || slot >= static_cast<int>(m_materials.size()) || !m_materials[static_cast<size_t>(slot)]) return nullptr;
  const auto index = static_cast<size_t>(slot);
  if (!m_ownCopy[index]) {
    m_materials[index] = m_materials[index]->Clone();
    m_ownCopy[index] = true;
  }
  return m_materials[index].get();
}

const Material* MeshRenderer::MaterialForSubmesh(int submesh) const {
  if (m_materials.empty() || submesh < 0) return nullptr;
  // With two materials, sub-meshes 0, 1 and 2 get slots 0, 1 and 1; a null slot still returns
  // nullptr.
  const size_t index = std::min(static_cast<size_t>(submesh), m_materials.size() - 1);
  return m_materials[index].get();
}

Bounds MeshRenderer::worldBounds() const {
  // Without a mesh, a zero-size box at the node's position.
  if (!mesh) return Bounds{node().position(), glm::vec3(0.0f)};
  return mesh->bounds().Transformed(node().localToWorld());
}

void MeshRenderer::OnEnable() { RenderList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { RenderList<MeshRenderer>::Remove(this); }

}  // namespace engine
