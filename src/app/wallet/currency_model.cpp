/*
 * Finds the mesh renderer below a stack template and hands out its mesh, or null when no renderer
 * is set.
 */
#include "app/wallet/currency_model.h"

#include "platform/scene/node.h"

namespace Tolvek {

void CurrencyModel::Reset() { meshRenderer = node().GetComponentInChildren<engine::MeshRenderer>(true); }

std::shared_ptr<engine::Mesh> CurrencyModel::mesh() const {
  const engine::MeshRenderer* renderer = meshRenderer.get();
  return renderer ? renderer->mesh : nullptr;
}

}  // namespace Tolvek
