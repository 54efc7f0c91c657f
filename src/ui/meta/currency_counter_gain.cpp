/*
 * Shows gains in a bubble whose life follows one routine. UpdateGain switches the node on and then
 * either starts a new bubble, with slide, fade-in and HideCR, or refreshes the one already up.
 * HideCR counts down m_currentTimer, fades the bubble out and switches the node off. While it runs
 * IsVisible() is true, and a timer of 0 marks the fading part; UpdateGain picks its branch from
 * these two.
 */
#include "ui/meta/currency_counter_gain.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/engineering_notation.h"

#include <cstdlib>
#include <limits>

namespace Tolvek {
namespace {

// "+1.2K", "-250".
std::string Signed(char sign, int64_t value) {
  std::string text(1, sign);
  text += MathHelper::ConvertToEngineeringNotation(value, 3, 3);
  return text;
}

}  // namespace

void CurrencyCounterGain::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_rectTfm);
  map.Remap(m_canvasGroup);
  map.Remap(m_gainTMP);
  map.Remap(m_bubbleRect);
  map.Remap(m_spikeRect);
}

void CurrencyCounterGain::RecordPoses() {
  State& state = m_state.value;
  // The shown position is read before UpdateGain moves the rect to its hidden one, and just once,
  // as later calls may find it in mid-slide. A rect at (0, -60) with an offset of (0, 40) is
  // hidden at (0, -20).
  if (state.posesRecorded || !m_rectTfm) return;
  const glm::vec2 shown = m_rectTfm->anchoredPosition();
  state.m_posesArray = {shown + m_hideOffset, shown};
  state.posesRecorded = true;
}

void CurrencyCounterGain::SetAlpha(float alpha) {
  if (auto* group = m_canvasGroup.get()) group->SetAlpha(alpha);
}

float CurrencyCounterGain::Alpha() const { return m_canvasGroup ? m_canvasGroup->alpha() : 1.0f; }

void CurrencyCounterGain::UpdateGain(int64_t gainValue) {
  node().SetActive(true);
  RecordPoses();
  State& state = m_state.value;
  // Total for the life of the bubble: 250 and then 100 while it is up reads "+350". HideCR and
  // OnDisable set it back to 0.
  state.m_currentGain += gainValue;

  if (IsVisible()) {
    if (state.m_currentTimer <= 0.0f) {
      // Fading: back to full opacity and a fresh stay.
      state.hideRoutine.Stop();
      state.fadeTween.Kill();
      SetAlpha(1.0f);
      state.m_currentTimer = m_visibleTimer;
      state.hideRoutine = StartCoroutine(HideCR());
    } else {
      // HideCR reads the timer each frame, so filling it is enough: with 0.5 s left, the stay goes
      // back to 2.5 s.
      state.m_currentTimer = m_visibleTimer;
    }
    state.punchTween.Kill(true);
    engine::Node* punched = m_bubbleRect ? m_bubbleRect->nodePtr() : nodePtr();
    // Back to 1 before punching, so that gains in quick succession do not add up their scales.
    punched->SetLocalScale(glm::vec3(1.0f));
    state.punchTween = engine::tween::PunchScale(punched, glm::vec3(m_punchScale), 0.5f, 5, 0.5f);
    if (m_gainTMP) m_gainTMP->SetText(Signed('+', state.m_currentGain));
    return;
  }

  if (m_gainTMP) {
    if (gainValue > 0) {
      m_gainTMP->SetText(Signed('+', gainValue));
    } else {
      // The magnitude of the most negative gain does not fit; it is shown one lower.
      const int64_t magnitude =
          gainValue == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -gainValue;
      m_gainTMP->SetText(Signed('-', magnitude));
    }
  }
  // The slide runs within the stay: with m_showDuration at 0.5 and m_visibleTimer at 2.5, the
  // bubble rests for about 2 s before it fades.
  state.m_currentTimer = m_visibleTimer;
  engine::log::Info("SET CURRENT TIMER :{}   TIME: {}", state.m_currentTimer, engine::Time::Get().time);

  state.moveTween.Kill();
  state.fadeTween.Kill();
  state.spikeTween.Kill();
  SetAlpha(0.0f);
  if (auto* rect = m_rectTfm.get()) {
    rect->SetAnchoredPosition(state.m_posesArray[0]);
    state.moveTween = engine::tween::To([rect] { return rect->anchoredPosition(); },
                                        [ref = engine::Ref<engine::ui::RectTransform>(rect)](glm::vec2 value) {
                                          if (ref) ref->SetAnchoredPosition(value);
                                        },
                                        state.m_posesArray[1], m_showDuration)
                          .SetEase(m_showEase)
                          .SetTarget(rect);
  }
  if (auto* group = m_canvasGroup.get()) {
    state.fadeTween = engine::tween::To([group] { return group->alpha(); },
                                        [ref = engine::Ref<engine::ui::CanvasGroup>(group)](float value) {
                                          if (ref) ref->SetAlpha(value);
                                        },
                                        1.0f, m_showDuration)
                          .SetTarget(group);
  }
  if (auto* spike = m_spikeRect.get()) {
    spike->SetAnchoredPosition(m_spikeHiddenPos);
    state.spikeTween = engine::tween::To([spike] { return spike->anchoredPosition(); },
                                         [ref = engine::Ref<engine::ui::RectTransform>(spike)](glm::vec2 value) {
                                           if (ref) ref->SetAnchoredPosition(value);
                                         },
                                         m_spikeFinalPos, m_showDuration)
                           .SetEase(m_showEase)
                           .SetTarget(spike);
  }
  state.hideRoutine.Stop();
  state.hideRoutine = StartCoroutine(HideCR());
}

engine::Routine CurrencyCounterGain::HideCR() {
  State& state = m_state.value;
  while (state.m_currentTimer > 0.0f) {
    co_await engine::NextFrame{};
    state.m_currentTimer -= engine::Time::Get().deltaTime;
  }
  state.m_currentTimer = 0.0f;
  if (auto* group = m_canvasGroup.get()) {
    // Ends a fade-in that is still going when m_visibleTimer is shorter than m_showDuration; two
    // tweens would otherwise drive the same alpha.
    state.fadeTween.Kill();
    state.fadeTween = engine::tween::To([group] { return group->alpha(); },
                                        [ref = engine::Ref<engine::ui::CanvasGroup>(group)](float value) {
                                          if (ref) ref->SetAlpha(value);
                                        },
                                        0.0f, m_hideDuration)
                          .SetTarget(group);
  }
  // The routine stays alive through the fade, so a late gain still finds IsVisible() true and
  // brings this bubble back.
  co_await engine::WaitUntil{[this] { return Alpha() <= 0.0f; }};
  state.hideRoutine = {};
  state.m_currentGain = 0;
  node().SetActive(false);
}

void CurrencyCounterGain::OnDisable() {
  // Switched off from outside while up: forget the gain so the next one starts a new bubble.
  State& state = m_state.value;
  // Position and opacity may be left halfway here; UpdateGain sets them afresh when it starts a
  // new bubble.
  state.moveTween.Kill();
  state.fadeTween.Kill();
  state.spikeTween.Kill();
  state.punchTween.Kill();
  state.m_currentGain = 0;
  state.m_currentTimer = 0.0f;
}

}  // namespace Tolvek
