/*
 * Drives one height marker: the node's position is the single source for the label, and the line's
 * look goes through material properties. SetHeight moves the node and then rewrites the label,
 * while SetState and the accessibility event both end in ApplySafePattern.
 */
#include "gameplay/height/height_plan.h"

#include "data/game_datas.h"
#include "gameplay/flow/gameplay_services.h"

#include <fmt/format.h>

#include <cmath>

namespace Tolvek {

void HeightPlan::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_heightText);
  map.Remap(m_renderer);
  map.Remap(m_gfx);
}

void HeightPlan::SetHeight(float height, float maxheight) {
  if (m_canHide && m_gfx) m_gfx->SetActive(height > maxheight);
  node().SetPosition({0.0f, height, 0.0f});
  // Must follow the move, because Refresh reads the height back from the node.
  Refresh();
}

void HeightPlan::SetState(bool isPositive) {
  if (!m_renderer) return;
  engine::Material* material = m_renderer->material();
  if (!material) return;
  material->SetInt("_IsPositive", isPositive ? 1 : 0);
  ApplySafePattern();
}

void HeightPlan::ApplySafePattern() {
  engine::Material* material = m_renderer ? m_renderer->material() : nullptr;
  if (!material) return;
  // The player's colour-blind-safe setting: the two states differ in shape too.
  const GameDatas* datas = GameplayServices::Get().datas;
  material->SetFloat("_SafePattern", datas && datas->colorBlindSafeTargetLine() ? 1.0f : 0.0f);
}

void HeightPlan::Start() {
  // The callback captures this, so OnDestroy has to clear the bag before the marker goes away.
  m_subscriptions += GameDatas::onAccessibilityUpdated.Subscribe([this] { ApplySafePattern(); });
  ApplySafePattern();
  Refresh();
}

// Rounding to an integer first is what drops the sign of zero: -0.4 becomes 0 and prints "0m",
// while 11.5 prints "12m".
std::string HeightPlan::FormatHeight(float height) {
  // Halves away from zero, as number labels do; never "-0m".
  return fmt::format("{}m", static_cast<long long>(std::llround(height)));
}

void HeightPlan::Refresh() {
  if (m_heightText) m_heightText->text = FormatHeight(node().position().y);
}

}  // namespace Tolvek
