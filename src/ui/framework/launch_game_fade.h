// The launch cover: an opaque image that hides the game until the first level is built and the
// player data is ready. On the level load that finds it up it hands the cover over to the fade
// manager (black screen at once), waits for the player data, has the fade manager fade out after
// the `fadeTransitionDelay` interface setting with input blocked, and at the end deactivates its
// own node; later loads happen under the screens' own fades and leave it down. Put it on the fade manager's canvas, after the effects, so it draws over them.
#pragma once

#include "platform/canvas/image.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"

namespace Tolvek {

class LaunchGameFade : public engine::ComponentBase<LaunchGameFade> {
 public:
  engine::Ref<engine::ui::Image> m_img;
  // Kept from the scene data; the reveal uses the fade manager's timings instead.
  float m_duration = 0.5f;
  float m_delay = 0.15f;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLevelLoaded();
  void Uncover();

  // Bags, so that a copied cover starts without the original's subscriptions.
  engine::SubscriptionBag m_levelLoaded;
  engine::SubscriptionBag m_datasReady;
};

}  // namespace Tolvek
