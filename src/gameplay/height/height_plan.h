// A horizontal marker of the height goal: the target line, or the line that follows the top of
// the building. Shows its world height as a label ("12m"); the line's material reads
// "_IsPositive" (1 at or below the goal, 0 above) and "_SafePattern" (1 when the player asked for
// the colour-blind-safe line, which also tells the two states apart by shape).
#pragma once

#include "platform/events/event.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <string>

namespace Tolvek {

class HeightPlan : public engine::ComponentBase<HeightPlan> {
 public:
  engine::Ref<engine::TextLabel> m_heightText{};
  engine::Ref<engine::MeshRenderer> m_renderer{};
  bool m_canHide = false;  // the graphic shows only while the building is above the goal
  engine::Ref<engine::Node> m_gfx{};

  void RemapReferences(const engine::CloneMap& map) override;

  // Shows the graphic exactly when height > maxheight (when it can hide), moves the marker to
  // (0, height, 0) and refreshes the label.
  void SetHeight(float height, float maxheight);
  void SetState(bool isPositive);
  // "_SafePattern" from the player's setting (also when it changes).
  void ApplySafePattern();
  void Refresh();

  // "12m": a world height with no decimals (halves away from zero).
  static std::string FormatHeight(float height);

 protected:
  void Start() override;
  void OnDestroy() override { m_subscriptions.Clear(); }

 private:
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
