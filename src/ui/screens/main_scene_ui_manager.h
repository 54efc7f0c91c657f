// The main scene's UI manager: the framework's manager plus the frames-per-second display, the
// leave-game question when back reaches the root of the panel history, the fade of the whole game
// interface (panels and top canvases together) and the random purchase-offer timer.
//
// The offer timer has no candidate packs, so it never opens an offer: after the first quiet
// moment on the menu it stops until the player data allows random popups again.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "ui/framework/a_ui_manager.h"

namespace Tolvek {

class MainSceneUIManager : public engine::ComponentBase<MainSceneUIManager, AUIManager> {
 public:
  // Scene data.
  engine::Ref<engine::ui::CanvasGroup> m_panelCanvasGroup;
  engine::Ref<engine::ui::CanvasGroup> m_topUiCanvasGroup;
  engine::Ref<engine::ui::CanvasGroup> m_popUpCanvasGroup;
  engine::Ref<engine::ui::Text> m_fpsCounterTMP;
  // The menu, the first panel the scene manager opens.
  engine::Ref<AUIPanel> panelToOpen;

  // Panels and top canvases fade together to 1 or 0 over 0.3 s; a new fade replaces a running one.
  void ShowGameUI();
  void HideGameUI();

  bool fpsCounterRunning() const { return m_fpsCoroutine.IsRunning(); }
  bool randomOfferTimerRunning() const { return m_randomOfferCoroutine.IsRunning(); }
  bool hasSkippedIAPPopup() const { return m_hasSkippedIAPPopup; }
  bool showRndPopup() const { return m_showRndPopup; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnLeaveRootPanel() override;

 private:
  void FadeGameUI(float alpha);
  void UpdateFpsCounterVisibility();
  void StartRandomOfferTimer();
  engine::Routine FpsCounterCR();
  engine::Routine RandomOfferCR();

  bool m_hasSkippedIAPPopup = false;
  bool m_showRndPopup = true;
  engine::RoutineHandle m_fpsCoroutine;
  engine::RoutineHandle m_randomOfferCoroutine;
  engine::ui::Transient<engine::Sequence> m_sequence;
  engine::SubscriptionBag m_dataEvents;
};

}  // namespace Tolvek
