#include "gameplay/height/height_plan.h"

#include <fmt/format.h>

namespace Tolvek {

void HeightPlan::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_heightText);
  map.Remap(m_renderer);
  map.Remap(m_gfx);
}

void HeightPlan::SetHeight(float height, float maxheight) {
  if (m_canHide && m_gfx) m_gfx->SetActive(height > maxheight);
  node().SetPosition({0.0f, height, 0.0f});
  Refresh();
}

void HeightPlan::SetState(bool isPositive) {
  if (!m_renderer) return;
  if (engine::Material* material = m_renderer->material()) material->SetInt("_IsPositive", isPositive ? 1 : 0);
}

std::string HeightPlan::FormatHeight(float height) {
  std::string text = fmt::format("{:.0f}", height);
  if (text == "-0") text = "0";
  return text + "m";
}

void HeightPlan::Refresh() {
  if (m_heightText) m_heightText->text = FormatHeight(node().position().y);
}

}  // namespace Tolvek
