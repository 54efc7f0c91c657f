/*
 * Runs two coroutines and one fade on top of the framework's manager, and lets only one of each
 * run at a time. Awake subscribes to player-data events that start or stop the coroutines; Start
 * then applies the current data once, since an event tells only of a later change. OnDestroy
 * empties the subscription bag, because the handlers capture this object.
 */
#include "ui/screens/main_scene_ui_manager.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/time/time.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/leave_game_popup.h"
#include "ui/framework/ui_look.h"

#include <fmt/format.h>

namespace Tolvek {

void MainSceneUIManager::Awake() {
  AUIManager::Awake();
  m_dataEvents += GameDatas::onFPSCounterVisibilityUpdated.Subscribe([this] { UpdateFpsCounterVisibility(); });
  m_dataEvents += GameDatas::onAllowRandomPopup.Subscribe([this] {
    // This flag is the loop condition of RandomOfferCR, which clears it at the first quiet moment.
    // Unless it is set before the restart, the new routine would end at once.
    m_showRndPopup = true;
    StartRandomOfferTimer();
  });
}

void MainSceneUIManager::Start() {
  AUIManager::Start();
  if (auto* popups = m_popUpCanvasGroup.get()) {
    const bool used = UIServices::Config().game.useUIPopup;
    popups->SetAlpha(used ? 1.0f : 0.0f);
    popups->SetInteractable(used);
    popups->SetBlocksRaycasts(used);
  }
  if (auto* fps = m_fpsCounterTMP.get()) fps->SetText("");
  UpdateFpsCounterVisibility();
  if (UIServices::Datas().allowRandomPopupSpawn()) StartRandomOfferTimer();
}

void MainSceneUIManager::OnDestroy() {
  m_dataEvents.Clear();
  AUIManager::OnDestroy();
}

void MainSceneUIManager::OnLeaveRootPanel() { OpenPopup<LeaveGamePopup>(0.0f); }

void MainSceneUIManager::ShowGameUI() { FadeGameUI(1.0f); }
void MainSceneUIManager::HideGameUI() { FadeGameUI(0.0f); }

void MainSceneUIManager::FadeGameUI(float alpha) {
  // Without the kill, an unfinished fade-out and a new fade-in would both write the same group
  // alphas.
  m_sequence.value.Kill();
  m_sequence.value = engine::tween::NewSequence();
  if (auto* panels = m_panelCanvasGroup.get()) {
    m_sequence.value.Join(look::FadeGroup(*panels, alpha, 0.3f, engine::Ease::OutQuart, this));
  }
  if (auto* tops = m_topUiCanvasGroup.get()) {
    m_sequence.value.Join(look::FadeGroup(*tops, alpha, 0.3f, engine::Ease::OutQuart, this));
  }
  m_sequence.value.SetTarget(this);
}

void MainSceneUIManager::UpdateFpsCounterVisibility() {
  engine::ui::Text* text = m_fpsCounterTMP.get();
  if (!text) return;
  if (UIServices::Datas().isFPSCounterVisible()) {
    // A repeated visibility event finds the counter running and changes nothing, so two routines
    // never write to the same text.
    if (m_fpsCoroutine.IsRunning()) return;
    text->node().SetActive(true);
    text->SetText("");
    m_fpsCoroutine = StartCoroutine(FpsCounterCR());
  } else {
    StopCoroutine(m_fpsCoroutine);
    text->SetText("");
    text->node().SetActive(false);
  }
}

engine::Routine MainSceneUIManager::FpsCounterCR() {
  while (true) {
    // The wait is in real time, so a changed time scale does not distort the count: 1200 frames
    // before and 1260 after give "60 fps".
    const uint64_t framesBefore = engine::Time::Get().frameCount;
    co_await engine::WaitForSecondsRealtime{1.0f};
    const uint64_t frames = engine::Time::Get().frameCount - framesBefore;
    if (auto* text = m_fpsCounterTMP.get()) text->SetText(fmt::format("{} fps", frames));
  }
}

void MainSceneUIManager::StartRandomOfferTimer() {
  if (m_randomOfferCoroutine.IsRunning()) return;
  m_randomOfferCoroutine = StartCoroutine(RandomOfferCR());
}

engine::Routine MainSceneUIManager::RandomOfferCR() {
  while (m_showRndPopup) {
    const auto& iap = UIServices::Config().iap;
    // The first wait uses delayBeforeRandomIAPPopup. One busy moment sets m_hasSkippedIAPPopup,
    // and as nothing here clears it, later waits use the additional delay.
    co_await engine::WaitForSeconds{m_hasSkippedIAPPopup ? iap.additionalDelayBeforeRandomIAPPopup
                                                         : iap.delayBeforeRandomIAPPopup};
    const bool quiet = currentPanel() && currentPanel() == panelToOpen.get() && !activePopup() &&
                       !HasMultiplePanelsOpen();
    if (quiet) {
      // No pack is a candidate for a random offer: nothing opens, and the timer stops for good.
      m_showRndPopup = false;
      co_return;
    }
    m_hasSkippedIAPPopup = true;
  }
}

}  // namespace Tolvek
