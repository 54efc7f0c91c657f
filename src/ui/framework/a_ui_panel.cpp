/*
 * Runs a full-screen panel's show and hide as routines that move its containers, wait out the set
 * duration and then call a finish hook. Awake has to come first, as it builds both waits and puts
 * the containers in their hidden state. ShowPanel and HidePanel each stop both routines before
 * starting one, so a show and a hide do not overlap. A hide ends by deactivating the node and
 * running the stored close callback.
 */
#include "ui/framework/a_ui_panel.h"

#include "config/game_config.h"
#include "ui/framework/ui_services.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"

namespace Tolvek {

AUIPanel::AUIPanel(const AUIPanel& other)
    : engine::Component(other),
      m_showDuration(other.m_showDuration),
      m_hideDuration(other.m_hideDuration),
      m_containerMoveArray(other.m_containerMoveArray),
      m_blockClickGO(other.m_blockClickGO),
      m_UIManager(other.m_UIManager) {}

// The copy constructor takes over the source's references, which are translated here through the
// clone map. The manager is left out, so a clone keeps the source's.
void AUIPanel::RemapReferences(const engine::CloneMap& map) {
  for (auto& mover : m_containerMoveArray) map.Remap(mover);
  map.Remap(m_blockClickGO);
}

void AUIPanel::SetUIManager(AUIManager* manager) { m_UIManager = manager; }

void AUIPanel::AppendOnCloseAnimationFinished(std::function<void()> step) {
  if (!step) return;
  if (!OnCloseAnimationFinishedAction) {
    OnCloseAnimationFinishedAction = std::move(step);
    return;
  }
  // The earlier chain becomes the first step: appending A, B and C nests as ((A, B), C) and runs
  // in that order.
  OnCloseAnimationFinishedAction = [first = std::move(OnCloseAnimationFinishedAction), second = std::move(step)] {
    first();
    second();
  };
}

const GameSettings& AUIPanel::gameConfig() { return UIServices::Config().game; }
const ApplicationSettings& AUIPanel::appConfig() { return UIServices::Config().application; }
GameAssets& AUIPanel::gameAssets() { return UIServices::Assets(); }
GameDatas& AUIPanel::gameData() { return UIServices::Datas(); }

void AUIPanel::Awake() {
  m_showDurationWFS = engine::WaitForSeconds{m_showDuration};
  m_hideDurationWFS = engine::WaitForSeconds{m_hideDuration};
  ResetToHiddenValue();
}

void AUIPanel::ResetToHiddenValue() { SetContainerVisible(false, true); }

void AUIPanel::SetContainerVisible(bool visible, bool instant) {
  for (auto& mover : m_containerMoveArray) {
    if (MoveAndFadeRectTransform* container = mover.get(); container && container->node().activeInHierarchy()) {
      container->SetVisible(visible, instant);
    }
  }
}

void AUIPanel::Close(float delay, bool instant) { HidePanel(delay, instant); }

void AUIPanel::ShowPanel(float delay, bool instant) {
  m_showCoroutine.Stop();
  m_hideCoroutine.Stop();
  if (isActiveAndEnabled()) m_showCoroutine = StartCoroutine(ShowPanelCR(delay, instant));
}

// On an inactive panel nothing starts, and the close callback stays stored until a hide does
// finish.
void AUIPanel::HidePanel(float delay, bool instant) {
  m_showCoroutine.Stop();
  m_hideCoroutine.Stop();
  if (isActiveAndEnabled()) m_hideCoroutine = StartCoroutine(HidePanelCR(delay, instant));
}

bool AUIPanel::CanClick() const {
  engine::Node* blocker = m_blockClickGO.get();
  return !blocker || !blocker->activeSelf();
}

void AUIPanel::SetCanClick(bool canClick) {
  if (engine::Node* blocker = m_blockClickGO.get()) blocker->SetActive(!canClick);
}

engine::Routine AUIPanel::ShowPanelCR(float delay, bool instant) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  SetContainerVisible(true, instant);
  if (!instant) co_await m_showDurationWFS;
  OnShowFinished();
}

void AUIPanel::OnShowFinished() { SetCanClick(true); }

engine::Routine AUIPanel::HidePanelCR(float delay, bool instant) {
  // Raised before the delay, so taps are refused as soon as closing starts. With a 0.5 s delay and
  // the default 0.4 s duration, OnHideFinished comes after about 0.9 s, or 0.5 s when instant.
  SetCanClick(false);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  SetContainerVisible(false, instant);
  if (!instant) co_await m_hideDurationWFS;
  OnHideFinished();
}

void AUIPanel::OnHideFinished() {
  node().SetActive(false);
  // The member is emptied before the call, so a step appended by the action itself is kept for the
  // next hide.
  if (auto action = std::exchange(OnCloseAnimationFinishedAction, nullptr)) action();
}

}  // namespace Tolvek
