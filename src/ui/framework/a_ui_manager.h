// The UI manager of a scene: the registries of panels, popups and top canvases (filled once at
// creation from the scene lists), the processing popup, the current panel with its history, the
// active popup with its queue, and the back key.
//
// Rules a caller keeps:
//   - Panels and popups are authored inactive; creation deactivates them anyway (with an error).
//   - At most one panel is current and at most one popup active. A popup requested while another
//     is active waits in a first-in first-out queue and is activated when the active one closes.
//   - Kinds are classes: `OpenPanel<MainPanel>()`, or the key form with a UIKind. Asking for a
//     kind that is not registered logs "<Manager> - Do not have panel [<Kind>]." (popup,
//     topCanvas) and changes nothing; typed results are then nullptr.
//   - Screens reach each other only through the manager, never by holding references across
//     scenes. Everything runs on the main thread.
#pragma once

#include "platform/canvas/canvas.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "ui/framework/a_ui_panel.h"
#include "ui/framework/a_ui_popup.h"
#include "ui/framework/a_ui_top_canvas.h"
#include "ui/framework/info_popups.h"
#include "ui/framework/panel_history.h"
#include "ui/framework/ui_kind.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tolvek {


class AUIManager : public engine::Component {
 public:
  AUIManager() = default;
  AUIManager(const AUIManager& other);

  // --- scene data (edit before the manager is created; the registries are built once)
  void AddPanel(AUIPanel* panel);
  void RemovePanel(AUIPanel* panel);
  void AddPopup(AUIPopup* popup);
  void RemovePopup(AUIPopup* popup);
  void AddTopCanvas(AUITopCanvas* topCanvas);
  void SetProcessingPopup(ProcessingPopup* popup) { m_processingPopup = popup; }

  // --- panels
  AUIPanel* OpenPanel(UIKind kind, float _showDelay = 0.0f, bool _showInstant = false, bool _pushHistory = true,
                      bool _additive = false, bool _closePreviousInstant = false, bool _closeAndOpenSimultaneous = true);
  // Opens the panel's own kind (its GetType).
  AUIPanel* OpenPanel(AUIPanel* panel, float _showDelay = 0.0f, bool _showInstant = false, bool _pushHistory = true,
                      bool _additive = false, bool _closePreviousInstant = false, bool _closeAndOpenSimultaneous = true);
  template <class T>
  T* OpenPanel(float _showDelay = 0.0f, bool _showInstant = false, bool _pushHistory = true, bool _additive = false,
               bool _closePreviousInstant = false, bool _closeAndOpenSimultaneous = true) {
    return dynamic_cast<T*>(OpenPanel(KindOf<T>(), _showDelay, _showInstant, _pushHistory, _additive,
                                      _closePreviousInstant, _closeAndOpenSimultaneous));
  }
  // Covers the screen through the FadeManager, opens the panel under the cover (previous panel
  // closed at once), runs `_onFadeInCompleteAction`, then uncovers. Returns the panel at once.
  // A scene without a FadeManager changes at once.
  AUIPanel* OpenPanelWithFade(UIKind kind, std::function<void()> _onFadeInCompleteAction = nullptr,
                              float _showDelay = 0.0f, bool _showInstantAfterFade = false, bool _pushHistory = true);
  template <class T>
  T* OpenPanelWithFade(std::function<void()> _onFadeInCompleteAction = nullptr, float _showDelay = 0.0f,
                       bool _showInstantAfterFade = false, bool _pushHistory = true) {
    return dynamic_cast<T*>(
        OpenPanelWithFade(KindOf<T>(), std::move(_onFadeInCompleteAction), _showDelay, _showInstantAfterFade, _pushHistory));
  }
  // Only activates the panel's node: no show sequence, current panel and history untouched.
  AUIPanel* OpenPanelAllTime(UIKind kind);
  void ClosePanel(UIKind kind);
  template <class T>
  void ClosePanel() {
    ClosePanel(KindOf<T>());
  }
  void ReOpenPreviousPanel();
  AUIPanel* GetPanel(UIKind kind) const;
  template <class T>
  T* GetPanel() const {
    return dynamic_cast<T*>(GetPanel(KindOf<T>()));
  }
  void SetCurrentPanelAsRoot();
  // More than one registered panel's node is active.
  bool HasMultiplePanelsOpen() const;
  void Back(bool force = false);

  // --- popups
  AUIPopup* OpenPopup(UIKind kind, float delay = 0.0f, bool instant = false);
  AUIPopup* OpenPopup(AUIPopup* popup, float delay = 0.0f, bool instant = false);
  template <class T>
  T* OpenPopup(float delay = 0.0f, bool instant = false) {
    return dynamic_cast<T*>(OpenPopup(KindOf<T>(), delay, instant));
  }
  void ClosePopup(UIKind kind, float delay = 0.0f, bool instant = false);
  template <class T>
  void ClosePopup(float delay = 0.0f, bool instant = false) {
    ClosePopup(KindOf<T>(), delay, instant);
  }
  AUIPopup* GetPopup(UIKind kind) const;
  template <class T>
  T* GetPopup() const {
    return dynamic_cast<T*>(GetPopup(KindOf<T>()));
  }
  void CloseActivePopup(bool forceClose = false);

  // --- processing popup (not a registered popup; never the active popup)
  void OpenProcessingPopup(const std::string& message);
  void CloseProcessingPopup();
  ProcessingPopup* processingPopup() const { return m_processingPopup.get(); }

  // --- top canvases
  AUITopCanvas* ShowTopCanvas(UIKind kind);
  AUITopCanvas* ShowTopCanvas(AUITopCanvas* topCanvas);
  void HideTopCanvas(UIKind kind);
  AUITopCanvas* GetTopCanvas(UIKind kind) const;
  template <class T>
  T* GetTopCanvas() const {
    return dynamic_cast<T*>(GetTopCanvas(KindOf<T>()));
  }

  // The scene's manager (it lives above the interface); screens reach its ad door through
  // UIServices.
  void SetSceneManager(engine::Component* manager);
  engine::Component* sceneManager() const { return m_sceneManager.get(); }

  // --- state
  AUIPanel* currentPanel() const { return m_currentPanel.get(); }
  AUIPanel* rootPanel() const { return m_rootPanel.get(); }
  AUIPopup* activePopup() const { return m_activePopup.get(); }
  const PanelHistory& previousPanels() const { return m_previousPanels; }
  int queuedPopupCount() const { return static_cast<int>(m_succesivePopups.size()); }
  engine::ui::Canvas* canvas() const { return m_canvas.get(); }

 protected:
  void Awake() override;
  void Start() override {}
  void Update() override;
  void OnDestroy() override;

  // Back reached the root of the history (nothing in the base).
  virtual void OnLeaveRootPanel() {}
  // Back with a history: ReOpenPreviousPanel in the base.
  virtual void OnBackPreviousPanel() { ReOpenPreviousPanel(); }

  std::vector<engine::Ref<AUIPanel>> m_panels;
  std::vector<engine::Ref<AUIPopup>> m_popups;
  std::vector<engine::Ref<AUITopCanvas>> m_topCanvases;
  engine::Ref<ProcessingPopup> m_processingPopup;
  std::deque<engine::Ref<AUIPopup>> m_succesivePopups;

 private:
  void SetActivePopup(AUIPopup* popup);
  void OnPopupClosed(AUIPopup* popup);
  std::string ClassName() const;
  void MissingKind(const char* what, UIKind kind) const;

  engine::Ref<engine::Component> m_sceneManager;
  std::map<UIKind, engine::Ref<AUIPanel>> m_panelRegistry;
  PanelHistory m_previousPanels;
  engine::Ref<AUIPanel> m_currentPanel;
  engine::Ref<AUIPanel> m_rootPanel;
  std::map<UIKind, engine::Ref<AUIPopup>> m_popupRegistry;
  engine::Ref<AUIPopup> m_activePopup;
  engine::Ref<engine::ui::Canvas> m_canvas;
  std::map<UIKind, engine::Ref<AUITopCanvas>> m_topCanvasRegistry;
  engine::SubscriptionBag m_popupEvents;
};

}  // namespace Tolvek
