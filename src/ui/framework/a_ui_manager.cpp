/*
 * Keeps a scene's panels, popups and top canvases in registries keyed by kind and decides which of
 * them are shown. Awake fills the registries from the scene lists, so a lookup finds nothing
 * before it has run. Panels consist of a current one and a history of kinds that Back walks down.
 * Popups show one at a time: a further one waits in a queue that OnPopupClosed advances, and the
 * active popup is set from the popups' own opened event, not by OpenPopup. Top canvases are only
 * shown and hidden.
 */
#include "ui/framework/a_ui_manager.h"

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/fade_manager.h"

#include <algorithm>

namespace Tolvek {
namespace {

template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T* item) {
  // Null is ignored and order is kept, which matters later: Awake registers the first entry of a
  // kind and rejects the next.
  if (!item) return;
  for (const auto& entry : list) {
    if (entry.get() == item) return;
  }
  list.emplace_back(item);
}

template <class T>
void RemoveIfPresent(std::vector<engine::Ref<T>>& list, T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const engine::Ref<T>& entry) { return entry.get() == item; }),
             list.end());
}

// Active in the hierarchy, or about to be: the manager wakes before its children are refreshed.
bool WouldBeActive(const engine::Node& node) {
  // One inactive ancestor is enough for false, so an active panel under a switched-off parent is
  // not reported.
  for (const engine::Node* at = &node; at; at = at->parent()) {
    if (!at->activeSelf()) return false;
  }
  return true;
}

template <class Map>
auto Lookup(const Map& registry, UIKind kind) -> decltype(registry.begin()->second.get()) {
  // Null stands both for an unknown kind and for an entry whose reference is empty, so callers
  // handle the two alike.
  auto it = registry.find(kind);
  return it == registry.end() ? nullptr : it->second.get();
}

}  // namespace

// Only the scene lists and the processing popup are copied. Registries, history, queue and event
// subscriptions start at their defaults and belong to each instance's own Awake; the subscriptions
// capture `this`, so shared ones would call back into the original.
AUIManager::AUIManager(const AUIManager& other)
    : engine::Component(other),
      m_panels(other.m_panels),
      m_popups(other.m_popups),
      m_topCanvases(other.m_topCanvases),
      m_processingPopup(other.m_processingPopup) {}

// Takes the dynamic type, so log lines name the derived manager.
std::string AUIManager::ClassName() const { return ShortClassName(typeid(*this)); }

void AUIManager::MissingKind(const char* what, UIKind kind) const {
  engine::log::Error("{} - Do not have {} [{}].", ClassName(), what, KindName(kind));
}

// --- scene data

void AUIManager::AddPanel(AUIPanel* panel) { AddOnce(m_panels, panel); }
void AUIManager::RemovePanel(AUIPanel* panel) { RemoveIfPresent(m_panels, panel); }
void AUIManager::AddPopup(AUIPopup* popup) { AddOnce(m_popups, popup); }
void AUIManager::RemovePopup(AUIPopup* popup) { RemoveIfPresent(m_popups, popup); }
void AUIManager::AddTopCanvas(AUITopCanvas* topCanvas) { AddOnce(m_topCanvases, topCanvas); }

void AUIManager::SetSceneManager(engine::Component* manager) { m_sceneManager = manager; }

// --- lifecycle

void AUIManager::Awake() {
  // Both checks run before the loops below switch nodes off: under a deactivated parent
  // WouldBeActive returns false and the mistake would go unreported.
  for (const auto& panel : m_panels) {
    if (panel && WouldBeActive(panel->node())) {
      engine::log::Error("ERROR {} shouldn't be active in the hierarchy", panel->node().name());
    }
  }
  for (const auto& popup : m_popups) {
    if (popup && WouldBeActive(popup->node())) {
      engine::log::Error("ERROR {} shouldn't be active in the hierarchy", popup->node().name());
    }
  }

  m_panelRegistry.clear();
  m_previousPanels.Clear();
  for (const auto& entry : m_panels) {
    AUIPanel* panel = entry.get();
    if (!panel) continue;
    const UIKind kind = panel->GetType();
    // emplace keeps the first panel of a kind. A second one is skipped entirely: it gets no
    // manager and its node stays as the scene left it.
    if (!m_panelRegistry.emplace(kind, panel).second) {
      engine::log::Error("{} - Two panels of kind [{}]: '{}' is not registered", ClassName(), KindName(kind),
                         panel->node().name());
      continue;
    }
    panel->SetUIManager(this);
    panel->node().SetActive(false);
  }

  m_popupRegistry.clear();
  for (const auto& entry : m_popups) {
    AUIPopup* popup = entry.get();
    if (!popup) continue;
    // Popups are keyed by their dynamic class, while panels and top canvases report a kind through
    // GetType. Two popups of the same class therefore collide.
    const UIKind kind(typeid(*popup));
    if (!m_popupRegistry.emplace(kind, popup).second) {
      engine::log::Error("{} - Two popups of kind [{}]: '{}' is not registered", ClassName(), KindName(kind),
                         popup->node().name());
      continue;
    }
    popup->SetUIManager(this);
    popup->node().SetActive(false);
  }
  // The events are shared by all popups, so SetActivePopup checks that the popup is in m_popups.
  // m_popupEvents holds the subscriptions until OnDestroy.
  m_popupEvents.Add(AUIPopup::onPopupOpened.Subscribe([this](AUIPopup* popup) { SetActivePopup(popup); }));
  m_popupEvents.Add(AUIPopup::onPopupClosed.Subscribe([this](AUIPopup* popup) { OnPopupClosed(popup); }));

  m_topCanvasRegistry.clear();
  for (const auto& entry : m_topCanvases) {
    AUITopCanvas* topCanvas = entry.get();
    if (!topCanvas) continue;
    const UIKind kind = topCanvas->GetType();
    if (!m_topCanvasRegistry.emplace(kind, topCanvas).second) {
      engine::log::Error("{} - Two top canvases of kind [{}]: '{}' is not registered", ClassName(), KindName(kind),
                         topCanvas->node().name());
      continue;
    }
    // Unlike panels and popups, a top canvas is not switched off here; its visibility stays as the
    // scene set it.
    topCanvas->SetUIManager(this);
  }

  m_canvas = node().GetComponent<engine::ui::Canvas>();
}

// The handlers capture a raw `this`, so they must be gone before the manager is.
void AUIManager::OnDestroy() { m_popupEvents.Clear(); }

void AUIManager::Update() {
  // The key asks without force, so a panel whose OnBackAction returns false stays open.
  if (engine::Input::GetKeyDown(engine::KeyCode::Back)) Back(false);
}

// --- panels

AUIPanel* AUIManager::OpenPanel(UIKind kind, float _showDelay, bool _showInstant, bool _pushHistory, bool _additive,
                                bool _closePreviousInstant, bool _closeAndOpenSimultaneous) {
  AUIPanel* panel = Lookup(m_panelRegistry, kind);
  if (!panel) {
    MissingKind("panel", kind);
    return nullptr;
  }
  if (AUIPanel* current = m_currentPanel.get()) {
    if (_pushHistory && !_additive) current->Close(0.0f, _closePreviousInstant);
    // The history stores kinds, not pointers; going back looks the panel up again. An additive
    // open pushes too, although the panel beneath stays open, so that Back can return to it.
    if (_pushHistory) m_previousPanels.Push(current->GetType());
    if (!_additive && !_closePreviousInstant && !_closeAndOpenSimultaneous) {
      // The new panel shows only once the previous one has finished hiding.
      engine::Ref<AUIPanel> next(panel);
      // The callback runs after the hide animation, when either object may be gone, hence the
      // references tested inside it. Until then m_currentPanel is still the closing panel,
      // although the caller already has the new one.
      engine::Ref<AUIManager> self(this);
      current->AppendOnCloseAnimationFinished([self, next, _showDelay, _showInstant] {
        if (!self || !next) return;
        next->node().SetActive(true);
        next->ShowPanel(_showDelay, _showInstant);
        self->m_currentPanel = next.get();
      });
      return panel;
    }
  } else {
    m_rootPanel = panel;
  }
  panel->node().SetActive(true);
  panel->ShowPanel(_showDelay, _showInstant);
  m_currentPanel = panel;
  return panel;
}

AUIPanel* AUIManager::OpenPanel(AUIPanel* panel, float _showDelay, bool _showInstant, bool _pushHistory, bool _additive,
                                bool _closePreviousInstant, bool _closeAndOpenSimultaneous) {
  if (!panel) {
    engine::log::Error("{} - OpenPanel was given no panel", ClassName());
    return nullptr;
  }
  // Goes through the kind, so the panel that opens is the registered one of that kind, even if
  // another instance was passed.
  return OpenPanel(panel->GetType(), _showDelay, _showInstant, _pushHistory, _additive, _closePreviousInstant,
                   _closeAndOpenSimultaneous);
}

AUIPanel* AUIManager::OpenPanelWithFade(UIKind kind, std::function<void()> _onFadeInCompleteAction, float _showDelay,
                                        bool _showInstantAfterFade, bool _pushHistory) {
  AUIPanel* panel = Lookup(m_panelRegistry, kind);
  if (!panel) {
    MissingKind("panel", kind);
    return nullptr;
  }
  engine::Ref<AUIManager> self(this);
  // Runs once the screen is covered. The flags close the previous panel instantly, so the new one
  // waits for no animation, and `done` runs before the fade-out so that its changes stay hidden.
  // If the manager is gone, only the panel step is skipped and the cover is still lifted.
  auto openUnderCover = [self, kind, done = std::move(_onFadeInCompleteAction), _showInstantAfterFade, _pushHistory] {
    if (self) self->OpenPanel(kind, 0.0f, _showInstantAfterFade, _pushHistory, false, true, true);
    if (done) done();
    if (FadeManager* fades = FadeManager::instance()) fades->FadeOut(0.0f, nullptr, true);
  };
  FadeManager* fades = FadeManager::instance();
  if (!fades) {
    // A scene without a screen fade changes at once rather than never.
    openUnderCover();
    return panel;
  }
  // Added before FadeIn starts, so the action is in place however soon the fade ends. The delay is
  // spent on the fade; the panel itself opens with none.
  FadeManager::onFadeInFinishedAction += std::move(openUnderCover);
  fades->FadeIn(_showDelay, nullptr, true);
  return panel;
}

AUIPanel* AUIManager::OpenPanelAllTime(UIKind kind) {
  AUIPanel* panel = Lookup(m_panelRegistry, kind);
  if (!panel) {
    MissingKind("panel", kind);
    return nullptr;
  }
  // Only the node is activated: the current panel and the history are untouched, so Back does not
  // know about this panel.
  panel->node().SetActive(true);
  return panel;
}

void AUIManager::ClosePanel(UIKind kind) {
  AUIPanel* panel = Lookup(m_panelRegistry, kind);
  if (!panel) {
    MissingKind("panel", kind);
    return;
  }
  // With no history there is nothing to return to, so closing the current panel is refused.
  // Another open panel can still be closed.
  if (m_previousPanels.empty() && panel == m_currentPanel.get()) {
    engine::log::Warning("{} - You attempting to close manually the root panel", ClassName());
    return;
  }
  if (panel->node().activeSelf()) panel->Close(0.0f, false);
  // Done for an inactive panel as well, so that Back does not return to a panel closed by hand.
  // m_currentPanel is not changed here; ReOpenPreviousPanel moves it after its own call.
  m_previousPanels.RemoveFirst(kind);
}

void AUIManager::ReOpenPreviousPanel() {
  if (m_previousPanels.empty()) {
    engine::log::Error("{} - ReOpenPreviousPanel with an empty history", ClassName());
    return;
  }
  // Must come before Pop, because ClosePanel refuses the current panel once the history is empty.
  // With history [A] and current B, B closes while A is still listed, then Pop yields A; popping
  // first would leave B open.
  if (AUIPanel* current = m_currentPanel.get()) ClosePanel(current->GetType());
  const auto previous = m_previousPanels.Pop();
  // Pop can come back empty despite the check above, since ClosePanel may have removed the last
  // entry.
  AUIPanel* panel = previous ? Lookup(m_panelRegistry, *previous) : nullptr;
  if (!panel) {
    if (previous) MissingKind("panel", *previous);
    return;
  }
  // A panel still on its way out (back tapped right after leaving it) is shown again, or its hide
  // would finish and leave nothing on screen.
  if (!panel->node().activeSelf() || panel->isHiding()) {
    panel->node().SetActive(true);
    panel->ShowPanel(0.0f, false);
  }
  m_currentPanel = panel;
}

AUIPanel* AUIManager::GetPanel(UIKind kind) const {
  AUIPanel* panel = Lookup(m_panelRegistry, kind);
  // A missing panel is logged as an error, so this is not a quiet way to test whether one exists.
  if (!panel) MissingKind("panel", kind);
  return panel;
}

void AUIManager::SetCurrentPanelAsRoot() {
  // From here on Back leads to OnLeaveRootPanel instead of an earlier panel, until a new one is
  // pushed. No panel is closed.
  m_previousPanels.Clear();
  m_rootPanel = m_currentPanel.get();
}

bool AUIManager::HasMultiplePanelsOpen() const {
  int open = 0;
  for (const auto& [kind, panel] : m_panelRegistry) {
    // Counts by node, so a panel still playing its hide, or one opened by OpenPanelAllTime, is
    // included.
    if (panel && panel->node().activeSelf()) ++open;
  }
  return open > 1;
}

// One call deals with one layer: the processing popup, then the active popup, then the panel.
// `force` matters only for the panel.
void AUIManager::Back(bool force) {
  if (ProcessingPopup* processing = m_processingPopup.get(); processing && processing->node().activeSelf()) {
    CloseProcessingPopup();
    return;
  }
  if (m_activePopup) {
    // The call ends here even if the popup is not closable, so such a popup shields the panel
    // below from Back.
    CloseActivePopup(false);
    return;
  }
  AUIPanel* current = m_currentPanel.get();
  // OnBackAction runs even when forced; force only overrides its refusal.
  const bool accepted = current && current->OnBackAction();
  if (!accepted && !force) return;
  if (!m_previousPanels.empty()) {
    OnBackPreviousPanel();
  } else {
    OnLeaveRootPanel();
  }
}

// --- popups

AUIPopup* AUIManager::OpenPopup(UIKind kind, float delay, bool instant) {
  AUIPopup* popup = Lookup(m_popupRegistry, kind);
  if (!popup) {
    MissingKind("popup", kind);
    return nullptr;
  }
  AUIPopup* active = m_activePopup.get();
  const bool queued = std::any_of(m_succesivePopups.begin(), m_succesivePopups.end(),
                                  [popup](const engine::Ref<AUIPopup>& waiting) { return waiting.get() == popup; });
  if (active && active != popup && !queued) {
    // A queued popup loses its delay and instant flag: OnPopupClosed shows it later with 0 and
    // false. The returned pointer therefore does not mean that the popup is visible.
    m_succesivePopups.emplace_back(popup);
    return popup;
  }
  if (!popup->node().activeSelf()) popup->node().SetActive(true);
  popup->ShowPopup(delay, instant);
  return popup;
}

AUIPopup* AUIManager::OpenPopup(AUIPopup* popup, float delay, bool instant) {
  if (!popup) {
    engine::log::Error("{} - OpenPopup was given no popup", ClassName());
    return nullptr;
  }
  return OpenPopup(UIKind(typeid(*popup)), delay, instant);
}

void AUIManager::SetActivePopup(AUIPopup* popup) {
  if (IsDestroyed()) return;
  const bool ours = std::any_of(m_popups.begin(), m_popups.end(),
                                [popup](const engine::Ref<AUIPopup>& entry) { return entry.get() == popup; });
  if (!ours || m_activePopup.get() == popup) return;
  if (AUIPopup* previous = m_activePopup.get()) previous->Close(0.0f, false);
  m_activePopup = popup;
}

void AUIManager::OnPopupClosed(AUIPopup* popup) {
  if (IsDestroyed()) return;
  // A popup replaced in SetActivePopup may report its close after the new one became active; the
  // comparison keeps the newer one.
  if (m_activePopup.get() == popup) m_activePopup = nullptr;
  if (popup) popup->node().SetActive(false);
  if (AUIPanel* current = m_currentPanel.get(); current && !current->node().activeSelf()) current->node().SetActive(true);
  // Each close shows at most one waiting popup: with A open and [B, C] queued, closing A shows B
  // and closing B shows C. The entry leaves the queue before its node goes active, so code run by
  // the enable hook sees the queue already advanced.
  while (!m_succesivePopups.empty()) {
    engine::Ref<AUIPopup> next = m_succesivePopups.front();
    m_succesivePopups.pop_front();
    if (!next) continue;  // destroyed while waiting
    // Its enable hook makes it the active popup. Its show sequence runs too: a popup only
    // activated stays hidden at its closed look while it takes every tap.
    next->node().SetActive(true);
    next->ShowPopup(0.0f, false);
    break;
  }
}

void AUIManager::ClosePopup(UIKind kind, float delay, bool instant) {
  AUIPopup* popup = Lookup(m_popupRegistry, kind);
  if (!popup) {
    MissingKind("popup", kind);
    return;
  }
  popup->Close(delay, instant);
  // Cleared without waiting for the hide animation, so an OpenPopup in the meantime shows at once
  // instead of queuing. The comparison protects a queued popup that became active during Close.
  if (m_activePopup.get() == popup) m_activePopup = nullptr;
}

AUIPopup* AUIManager::GetPopup(UIKind kind) const {
  AUIPopup* popup = Lookup(m_popupRegistry, kind);
  if (!popup) MissingKind("popup", kind);
  return popup;
}

void AUIManager::CloseActivePopup(bool forceClose) {
  AUIPopup* active = m_activePopup.get();
  if (!active) return;
  if (!forceClose && !active->IsClosable()) return;
  // forceClose does two jobs: it overrides IsClosable above and makes the close instant.
  active->Close(0.0f, forceClose);
  m_activePopup = nullptr;
}

// --- processing popup

void AUIManager::OpenProcessingPopup(const std::string& message) {
  // This popup is outside the registry and the queue, so it can appear over an active popup. A
  // scene without one is accepted silently.
  ProcessingPopup* processing = m_processingPopup.get();
  if (!processing) return;
  processing->node().SetActive(true);
  processing->message(message);
}

void AUIManager::CloseProcessingPopup() {
  if (ProcessingPopup* processing = m_processingPopup.get()) processing->node().SetActive(false);
}

// --- top canvases

AUITopCanvas* AUIManager::ShowTopCanvas(UIKind kind) {
  AUITopCanvas* topCanvas = Lookup(m_topCanvasRegistry, kind);
  if (!topCanvas) {
    MissingKind("topCanvas", kind);
    return nullptr;
  }
  // Top canvases have no current one and no history, so several can be visible together.
  topCanvas->SetVisible(true);
  return topCanvas;
}

AUITopCanvas* AUIManager::ShowTopCanvas(AUITopCanvas* topCanvas) {
  if (!topCanvas) {
    engine::log::Error("{} - ShowTopCanvas was given no top canvas", ClassName());
    return nullptr;
  }
  // As with panels, the registered canvas of this kind is shown, whichever instance was passed.
  return ShowTopCanvas(topCanvas->GetType());
}

void AUIManager::HideTopCanvas(UIKind kind) {
  AUITopCanvas* topCanvas = Lookup(m_topCanvasRegistry, kind);
  if (!topCanvas) {
    MissingKind("topCanvas", kind);
    return;
  }
  topCanvas->SetVisible(false);
}

AUITopCanvas* AUIManager::GetTopCanvas(UIKind kind) const {
  AUITopCanvas* topCanvas = Lookup(m_topCanvasRegistry, kind);
  if (!topCanvas) MissingKind("topCanvas", kind);
  return topCanvas;
}

}  // namespace Tolvek
