/*
 * Animates popups in and out with two tweens, one for the backdrop and one for the body's scale,
 * and fills in the texts of the simpler popups. AInfoPopup saves the backdrop's colour in Awake,
 * hides everything in OnEnable, and its show and hide routines then move between the hidden state
 * and that colour at full scale. ProcessingPopup has no such routines and just turns its indicator
 * each frame.
 */
#include "ui/framework/info_popups.h"

#include "platform/scene/node.h"
#include "platform/time/time.h"

#include <glm/gtc/constants.hpp>

namespace Tolvek {

// --- AInfoPopup

AInfoPopup::AInfoPopup(const AInfoPopup& other)
    : AClosablePopup(other),
      m_modalImg(other.m_modalImg),
      m_mainContainerRectTfm(other.m_mainContainerRectTfm),
      m_showCurve(other.m_showCurve),
      m_openPS(other.m_openPS),
      m_modalColor(other.m_modalColor) {}

void AInfoPopup::RemapReferences(const engine::CloneMap& map) {
  AClosablePopup::RemapReferences(map);
  map.Remap(m_modalImg);
  map.Remap(m_mainContainerRectTfm);
  map.Remap(m_openPS);
}

// The colour is saved before ResetToHiddenValue sets the opacity to 0; read later, it would leave
// ShowPopupCR nothing visible to fade to. Without an image the default colour stays.
void AInfoPopup::Awake() {
  AClosablePopup::Awake();
  if (auto* modal = m_modalImg.get()) m_modalColor = modal->color();
}

void AInfoPopup::OnEnable() {
  AClosablePopup::OnEnable();
  ResetToHiddenValue();
}

void AInfoPopup::StopTweens() {
  m_modalTween.Kill();
  m_containerTween.Kill();
}

void AInfoPopup::ResetToHiddenValue() {
  StopTweens();
  if (auto* modal = m_modalImg.get()) modal->SetColor({m_modalColor.r, m_modalColor.g, m_modalColor.b, 0.0f});
  if (auto* body = m_mainContainerRectTfm.get()) body->node().SetLocalScale(glm::vec3(0.0f));
}

engine::Routine AInfoPopup::ShowPopupCR(float delay, bool) {
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  // Done after the wait, so tweens started in the meantime are also stopped before the new ones
  // begin.
  StopTweens();
  if (auto* modal = m_modalImg.get()) {
    engine::Ref<engine::ui::Image> image(modal);
    m_modalTween = engine::tween::To([image] { return image ? image->color() : glm::vec4(0.0f); },
                                     [image](glm::vec4 color) {
                                       if (image) image->SetColor(color);
                                     },
                                     m_modalColor, 0.5f)
                       .SetEase(engine::Ease::Linear)
                       .SetTarget(modal);
  }
  if (auto* body = m_mainContainerRectTfm.get()) {
    // The default OutBack curve carries the scale a little past 1 before it settles.
    m_containerTween = engine::tween::Scale(body->nodePtr(), glm::vec3(1.0f), m_showDuration).SetEase(m_showCurve);
  }
  if (auto* particles = m_openPS.get()) {
    particles->Stop(true, true);
    particles->Play();
  }
  // Clicks are accepted as soon as the animations start; the routine does not wait for them to
  // end.
  SetCanClick(true);
}

engine::Routine AInfoPopup::HidePopupCR(float delay, bool) {
  // Clicks are refused before the delay, so a popup that is about to close cannot be used while it
  // waits.
  SetCanClick(false);
  if (delay != 0.0f) co_await engine::WaitForSeconds{delay};
  StopTweens();
  if (auto* modal = m_modalImg.get()) {
    engine::Ref<engine::ui::Image> image(modal);
    // Only the opacity is animated, from its current value, so a hide that interrupts a show
    // starts where the show had got to.
    m_modalTween = engine::tween::To([image] { return image ? image->color().a : 0.0f; },
                                     [image](float alpha) {
                                       if (image) image->SetAlpha(alpha);
                                     },
                                     0.0f, m_hideDuration)
                       .SetEase(engine::Ease::Linear)
                       .SetTarget(modal);
  }
  if (auto* body = m_mainContainerRectTfm.get()) {
    m_containerTween = engine::tween::Scale(body->nodePtr(), glm::vec3(0.0f), m_hideDuration).SetEase(engine::Ease::InQuad);
  }
  // Both tweens last m_hideDuration, so the popup is reported hidden only after that time: a delay
  // of 0.2 and a duration of 0.3 give 0.5 seconds in all.
  co_await engine::WaitForSeconds{m_hideDuration};
  OnHideFinished();
}

// --- InformationPopup

void InformationPopup::RemapReferences(const engine::CloneMap& map) {
  AClosablePopup::RemapReferences(map);
  map.Remap(m_message);
  map.Remap(m_title);
}

void InformationPopup::message(const std::string& text) {
  if (auto* label = m_message.get()) label->SetText(text);
}

void InformationPopup::title(const std::string& text) {
  if (auto* label = m_title.get()) label->SetText(text);
}

// --- ProcessingPopup

void ProcessingPopup::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_message);
  map.Remap(m_processIndicator);
}

void ProcessingPopup::message(const std::string& text) {
  if (auto* label = m_message.get()) label->SetText(text);
}

std::string ProcessingPopup::message() const {
  const auto* label = m_message.get();
  return label ? label->text() : std::string();
}

void ProcessingPopup::Update() {
  auto* indicator = m_processIndicator.get();
  if (!indicator || indicatorTurnsPerSecond == 0.0f) return;
  // At 0.8 turns per second a frame of 0.02 s gives 0.016 of a turn, about 5.8 degrees. The step
  // is added to the current rotation, so changing the speed does not make the ring jump.
  const float step = -glm::two_pi<float>() * indicatorTurnsPerSecond * engine::Time::Get().unscaledDeltaTime;
  engine::Node& spinner = indicator->node();
  spinner.SetLocalRotation(glm::angleAxis(step, glm::vec3(0, 0, 1)) * spinner.localRotation());
}

}  // namespace Tolvek
