/*
 * Drives a modal popup from its node's active state and two timed routines, then adds close,
 * accept and decline buttons on top. Enabling and disabling the node raise the static events, so a
 * hide only has to deactivate the node and OnDisable announces the closing. ShowPopup and Close
 * each stop both routines before starting one. The button variants register their listeners in
 * Awake and remove them in OnDestroy, with each level calling its base version first.
 */
#include "ui/framework/a_ui_popup.h"

#include "config/game_config.h"
#include "ui/framework/ui_services.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"

namespace Tolvek {

// --- AUIPopup

AUIPopup::AUIPopup(const AUIPopup& other)
    : engine::Component(other),
      m_showDuration(other.m_showDuration),
      m_hideDuration(other.m_hideDuration),
      m_blockClickGO(other.m_blockClickGO),
      m_UIManager(other.m_UIManager) {}

void AUIPopup::RemapReferences(const engine::CloneMap& map) { map.Remap(m_blockClickGO); }

void AUIPopup::SetUIManager(AUIManager* manager) { m_UIManager = manager; }

const GameSettings& AUIPopup::gameConfig() { return UIServices::Config().game; }
GameAssets& AUIPopup::gameAssets() { return UIServices::Assets(); }
GameDatas& AUIPopup::gameData() { return UIServices::Datas(); }

void AUIPopup::Awake() {
  m_showDurationWFS = engine::WaitForSeconds{m_showDuration};
  m_hideDurationWFS = engine::WaitForSeconds{m_hideDuration};
}

void AUIPopup::OnEnable() { onPopupOpened.Raise(this); }

// Subscribers to the event are told before onClosed runs. The callback is emptied before its call,
// so one set from inside it is kept for the next closing.
void AUIPopup::OnDisable() {
  onPopupClosed.Raise(this);
  if (auto closed = std::exchange(onClosed, nullptr)) closed();
}

void AUIPopup::ShowPopup(float delay, bool instant) {
  m_showCoroutine.Stop();
  m_hideCoroutine.Stop();
  m_showCoroutine = StartCoroutine(ShowPopupCR(delay, instant));
}

void AUIPopup::Close(float delay, bool instant) {
  m_showCoroutine.Stop();
  m_hideCoroutine.Stop();
  if (isActiveAndEnabled()) m_hideCoroutine = StartCoroutine(HidePopupCR(delay, instant));
}

bool AUIPopup::CanClick() const {
  engine::Node* blocker = m_blockClickGO.get();
  return !blocker || !blocker->activeSelf();
}

void AUIPopup::SetCanClick(bool canClick) {
  if (engine::Node* blocker = m_blockClickGO.get()) blocker->SetActive(!canClick);
}

engine::Routine AUIPopup::ShowPopupCR(float delay, bool instant) {
  // The blocker covers the delay as well: with a 0.2 s delay and the default duration, clicks
  // return after about 0.6 s, or 0.2 s when instant.
  SetCanClick(false);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  if (!instant) co_await m_showDurationWFS;
  OnShowFinished();
}

void AUIPopup::OnShowFinished() { SetCanClick(true); }

engine::Routine AUIPopup::HidePopupCR(float delay, bool) {
  SetCanClick(false);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  // Waited for even on an instant close, so Close(0.2f, true) with the default duration
  // deactivates the node after about 0.6 s.
  co_await m_hideDurationWFS;
  OnHideFinished();
}

void AUIPopup::OnHideFinished() { node().SetActive(false); }

// --- AClosablePopup

AClosablePopup::AClosablePopup(const AClosablePopup& other) : AUIPopup(other), m_closeButton(other.m_closeButton) {}

void AClosablePopup::RemapReferences(const engine::CloneMap& map) {
  AUIPopup::RemapReferences(map);
  map.Remap(m_closeButton);
}

void AClosablePopup::Awake() {
  AUIPopup::Awake();
  if (PushButton* button = m_closeButton.get()) {
    // The listener tests this reference before each call, so a click that arrives after the popup
    // is gone does nothing.
    engine::Ref<AClosablePopup> self(this);
    m_closeListener = button->onClick.AddListener([self] {
      if (self) self->OnCloseButtonPressed();
    });
  }
}

void AClosablePopup::OnDestroy() {
  // An id of 0 means no listener was registered, and the button may already be gone when the popup
  // is destroyed.
  if (PushButton* button = m_closeButton.get(); button && m_closeListener) button->onClick.RemoveListener(m_closeListener);
  m_closeListener = 0;
}

void AClosablePopup::OnCloseButtonPressed() { Close(0.0f, false); }

// --- AConfirmPopup

AConfirmPopup::AConfirmPopup(const AConfirmPopup& other)
    : AClosablePopup(other), m_acceptButton(other.m_acceptButton), m_declineButton(other.m_declineButton) {}

void AConfirmPopup::RemapReferences(const engine::CloneMap& map) {
  AClosablePopup::RemapReferences(map);
  map.Remap(m_acceptButton);
  map.Remap(m_declineButton);
}

void AConfirmPopup::Awake() {
  AClosablePopup::Awake();
  engine::Ref<AConfirmPopup> self(this);
  if (PushButton* accept = m_acceptButton.get()) {
    m_acceptListener = accept->onClick.AddListener([self] {
      if (self) self->OnAcceptButtonPressed();
    });
  }
  if (PushButton* decline = m_declineButton.get()) {
    m_declineListener = decline->onClick.AddListener([self] {
      if (self) self->OnDeclineButtonPressed();
    });
  }
}

void AConfirmPopup::OnDestroy() {
  AClosablePopup::OnDestroy();
  if (PushButton* accept = m_acceptButton.get(); accept && m_acceptListener) accept->onClick.RemoveListener(m_acceptListener);
  if (PushButton* decline = m_declineButton.get(); decline && m_declineListener) {
    decline->onClick.RemoveListener(m_declineListener);
  }
  m_acceptListener = m_declineListener = 0;
}

void AConfirmPopup::OnAcceptButtonPressed() {
  if (onConfirm) onConfirm();
}

void AConfirmPopup::OnDeclineButtonPressed() {
  // Emptying onDecline first keeps a decline press followed by the end of the hide from running it
  // twice.
  if (auto decline = std::exchange(onDecline, nullptr)) decline();
}

void AConfirmPopup::OnHideFinished() {
  // Has to precede the base call, which deactivates the node and so leads to OnDisable, where
  // onDecline is dropped.
  OnDeclineButtonPressed();
  AClosablePopup::OnHideFinished();
}

void AConfirmPopup::OnDisable() {
  AClosablePopup::OnDisable();
  // Both handlers last for one opening and must be set again for the next. Disabling the node
  // directly, without a finished hide, drops onDecline without running it.
  onConfirm = nullptr;
  onDecline = nullptr;
}

}  // namespace Tolvek
