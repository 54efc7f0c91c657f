/*
 * Remembers the shared material's colour at start, so that the highlight can switch between white
 * and that colour.
 */
#include "gameplay/building/building_element.h"

namespace Tolvek {

void BuildingElement::RemapReferences(const engine::CloneMap& map) {
  map.Remap(col);
  map.Remap(rb);
  map.Remap(m_renderer);
}

void BuildingElement::Start() {
  if (!useHighlight || !m_renderer) return;
  if (const engine::Material* material = m_renderer->sharedMaterial()) startCol = material->color();
}

// Repeating the same state is harmless: the colour is set outright, not blended from the current
// one.
void BuildingElement::SetHighlight(bool highlight) {
  if (!useHighlight || !m_renderer) return;
  engine::Material* material = m_renderer->material();
  if (!material) return;
  material->SetColor(highlight ? engine::colors::white : startCol);
}

}  // namespace Tolvek
