/*
 * Animates the card and backdrop of the leave-game confirmation around the base popup's own show
 * and hide routines, and calls quitApplication, if set, after the base has handled the accept.
 */
#include "ui/screens/leave_game_popup.h"

#include "ui/framework/ui_look.h"

namespace Tolvek {

void LeaveGamePopup::OnAcceptButtonPressed() {
  AConfirmPopup::OnAcceptButtonPressed();
  if (quitApplication) quitApplication();
}

engine::Routine LeaveGamePopup::ShowPopupCR(float delay, bool instant) {
  if (auto* card = m_card.get()) {
    // A hide still shrinking the card would otherwise fight the growth started here.
    engine::tween::KillTweensOf(card);
    card->SetLocalScale(glm::vec3(instant ? 1.0f : 0.0f));
    // The delay goes to the tween, because the base routine that also receives it is awaited only
    // afterwards.
    if (!instant) engine::tween::Scale(card, 1.0f, m_showDuration).SetEase(engine::Ease::OutBack).SetDelay(delay);
  }
  if (auto* backdrop = m_backdrop.get()) {
    glm::vec4 color = backdrop->color();
    color.a = instant ? 0.6f : 0.0f;
    backdrop->SetColor(color);
    if (!instant) look::FadeGraphic(*backdrop, 0.6f, m_showDuration, this).SetDelay(delay);
  }
  co_await AConfirmPopup::ShowPopupCR(delay, instant);
}

engine::Routine LeaveGamePopup::HidePopupCR(float delay, bool instant) {
  if (auto* card = m_card.get()) {
    engine::tween::KillTweensOf(card);
    engine::tween::Scale(card, 0.0f, m_hideDuration).SetEase(engine::Ease::InBack).SetDelay(delay);
  }
  if (auto* backdrop = m_backdrop.get()) look::FadeGraphic(*backdrop, 0.0f, m_hideDuration, this).SetDelay(delay);
  co_await AConfirmPopup::HidePopupCR(delay, instant);
}

}  // namespace Tolvek
