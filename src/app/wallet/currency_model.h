// The component on a currency's 3-D stack template: the renderer that draws one piece of the
// stack. The engine's renderer holds its mesh itself, so the renderer stands for both the mesh
// renderer and the mesh filter of the authored template. Reset (authoring) takes it from the
// template's children.
#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace Tolvek {

class CurrencyModel : public engine::ComponentBase<CurrencyModel> {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;

  // The first renderer found on this node or below it (inactive ones included).
  void Reset();
  std::shared_ptr<engine::Mesh> mesh() const;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(meshRenderer); }
};

}  // namespace Tolvek
