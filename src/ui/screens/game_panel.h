// The panel shown while a level is played: the level number and progress gauge, the bombs still to
// place, the boom button, the target height line (green while the destruction would win, red
// otherwise), the soft currency collected in the level, the player against the rival, an idle
// hint when the player stops touching the screen, and a home button.
//
// When the level is decided it hands over to the end screens through `m_openEndScreen`; a scene
// without them fades back to the menu while the next level is built (nothing is paid).
#pragma once

#include "platform/animation/animator.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/routine/routine.h"
#include "platform/scene/hook_table.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/a_ui_top_canvas.h"
#include "ui/framework/push_button.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

class SlideArea;

class GamePanel : public engine::ComponentBase<GamePanel, AUIPanel> {
 public:
  // --- scene data
  engine::Ref<engine::ui::CanvasGroup> m_gamePanelGroup;
  std::vector<std::string> awakeFunctions{"AwakeQBX"};
  std::vector<std::string> hidePanelFunctions{"HidePanelCRQBX"};
  std::vector<std::string> showPanelFunctions{"ShowPanelQBX"};
  std::vector<std::string> resetToHiddenValueFunctions{"ResetToHiddenValueQBX"};
  std::vector<std::string> onEnableFunctions{"OnEnableQBX"};
  engine::Ref<engine::ui::Text> m_bombStockText;
  engine::Ref<PushButton> m_boomButton;
  engine::Ref<engine::ui::RectTransform> m_heightLine;
  engine::Ref<engine::Node> m_tutoHand;
  std::vector<engine::Ref<engine::ui::Image>> m_heightLineImage;
  engine::Ref<engine::Animator> m_heightLineAnimator;
  engine::Ref<MoveAndFadeRectTransform> m_tutorialFade;
  engine::Ref<SlideArea> m_slideArea;
  bool m_showTutorialOnShowPanel = false;
  float m_showTutorialDelay = 1.0f;
  float m_timeWithoutInputToTutorial = 5.0f;
  engine::Ref<engine::ui::Text> m_levelText;
  // The level progress gauge (0..1) and the rival widgets, set by the scene's builder with them.
  std::function<void(float fill)> m_updateLevelGauge;
  std::function<void(const std::string& playerName)> m_initRivals;
  std::function<void(int side, int score)> m_updateRivalScore;
  // The level's soft currency: counts to `value` (instant: at once).
  std::function<void(uint64_t value, bool instant)> m_showCollectedCurrency;
  engine::Ref<PushButton> m_homeBtn;
  engine::Ref<AUITopCanvas> m_currencyBar;
  // Opens the win panel or the lose popup; none: straight back to the menu.
  std::function<void(bool won)> m_openEndScreen;

  void Init() {}
  // The lose popup's revive.
  void Revive();
  bool OnBackAction() override;
  // Rival scores: nothing in the game raises them yet, so both stay at 0.
  void OnScoreChanged(bool _isPlayer, int _scoreInc);

  // --- named hooks
  void AwakeQBX();
  void OnEnableQBX();
  void ResetToHiddenValueQBX();
  void ShowPanelQBX(bool _instant);
  void HidePanelCRQBX(bool _instant);
  static const engine::HookTable<GamePanel>& Hooks();

  // State, for tests and tools.
  float tutorialTimer() const { return m_tutorialTimer; }
  bool tutorialCountdownRunning() const { return m_showTutorialCoroutine.IsRunning(); }
  const std::array<int, 2>& scores() const { return m_scores; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void ResetToHiddenValue() override;
  engine::Routine ShowPanelCR(float delay, bool instant) override;
  engine::Routine HidePanelCR(float delay, bool instant) override;

 private:
  void UpdateBombStock(int _stock, int _maxStock);
  void OnBoom();
  void OnHome();
  void OnDestructionValid(bool valid);
  void OnLevelEnd(bool won);
  void OnCurrencyArrived();
  void PlaceHeightLine();
  void ReturnToMenu();
  void ShowTutorial(bool visible, bool instant);
  engine::Routine ShowTutorialCR();

  float m_tutorialTimer = 0.0f;
  std::array<int, 2> m_scores{0, 0};
  engine::RoutineHandle m_showTutorialCoroutine;
  engine::ui::Transient<engine::Sequence> m_stockSequence;
  engine::SubscriptionBag m_subscriptions;
  engine::SubscriptionBag m_currencySubscription;
};

}  // namespace Tolvek
