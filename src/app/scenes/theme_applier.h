// Applies the visual theme in force (sky, fog, ground colours) to the 3-D view each time a level
// has loaded, so the look follows the player's progress through the themes.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"

namespace Tolvek {

struct ThemeProfile;

class ThemeApplier : public engine::ComponentBase<ThemeApplier> {
 public:
  // Copies one theme into the renderer's settings and recolours the level's ground.
  static void Apply(const ThemeProfile& theme, engine::Node* levelRoot);

 protected:
  void Awake() override;
  void OnDestroy() override { m_subscriptions.Clear(); }

 private:
  void OnLevelLoaded();
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
