// The play screen of the desktop build until the menu and HUD screens are built: the level name
// and bomb stock at the top, one large button at the bottom (PLAY in the menu, BOOM in game,
// NEXT or RETRY once the level is decided), a banner with the outcome, and the frame rate in a
// corner while the player's frame-rate setting is on. It drives the game
// manager exactly as those screens will: StartGame, the bomb manager's ExplodeAllBombs, then
// SetTargetLevelAndLoadLevel for the next attempt.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"

namespace engine {
class Scene;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace Tolvek {

class QuickPlayHud : public engine::ComponentBase<QuickPlayHud> {
 public:
  // Builds the canvas and the HUD in `scene`.
  static QuickPlayHud* Create(engine::Scene& scene);

  enum class Phase { Loading, Menu, InGame, Won, Lost };
  Phase phase() const { return m_phase; }
  // What the big button does now (also what a tap on it does).
  void PressMainButton();

  engine::Ref<engine::ui::Text> m_levelText;
  engine::Ref<engine::ui::Text> m_bombText;
  engine::Ref<engine::ui::Text> m_bannerText;
  engine::Ref<engine::ui::Text> m_buttonText;
  engine::Ref<engine::ui::Button> m_button;
  engine::Ref<engine::Node> m_banner;
  engine::Ref<engine::ui::Text> m_fpsText;  // shown while the player's frame-rate setting is on

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override { m_subscriptions.Clear(); }

 private:
  void SetPhase(Phase phase);
  void RefreshBombs(int stock);

  void RefreshFpsVisibility();

  Phase m_phase = Phase::Loading;
  float m_fpsElapsed = 0.0f;
  int m_fpsFrames = 0;
  engine::SubscriptionBag m_subscriptions;
};

}  // namespace Tolvek
