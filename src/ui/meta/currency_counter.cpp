/*
 * Animates a currency number on its texts and shows or hides the counter around it. Both
 * UpdateDisplay overloads meet in UpdateDisplayCore, which clears running effects through
 * ResetAll, stores the text settings and the new target, then either bursts at once or lets
 * CountCR write the number frame by frame. ShowValue is the common way to the texts: it remembers
 * the value written, and the next count starts there. Showing and hiding runs on its own tweens,
 * which ResetAll leaves alone, so a number can change while the counter slides or fades.
 */
#include "ui/meta/currency_counter.h"

#include "config/game_config.h"
#include "ui/meta/currency_counter_gain.h"
#include "ui/meta/currency_display.h"
#include "ui/meta/meta_look.h"
#include "platform/canvas/animation_bindings.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/engineering_notation.h"
#include "ui/framework/ui_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tolvek {
namespace {

// The interface settings of the configuration, or their construction defaults without one.
const UISettings& UiSettings() {
  static const UISettings defaults{};
  if (UIServices::IsSet() && UIServices::Get().config) return UIServices::Config().ui;
  return defaults;
}

}  // namespace

// Covers each Ref the class holds, including those inside the text vector; a new Ref field needs a
// line here too.
void CurrencyCounter::RemapReferences(const engine::CloneMap& map) {
  map.Remap(rectTransform);
  map.Remap(m_layoutElement);
  map.Remap(m_iconRect);
  map.Remap(m_currencyIcon);
  map.Remap(m_currencyOutlineIcon);
  map.Remap(m_currencyDisplay);
  for (auto& text : m_counterTextArray) map.Remap(text);
  map.Remap(m_canvasGroup);
  map.Remap(m_gainDisplay);
  map.Remap(m_burstParticleSystem);
  map.Remap(m_loopParticleSystem);
  map.Remap(m_shakeParent);
}

void CurrencyCounter::Awake() { RecordStartSize(); }

void CurrencyCounter::OnDisable() { ResetAll(); }

// --- type and text

void CurrencyCounter::SetType(const CurrencyAsset& currencyAsset) {
  if (auto* display = m_currencyDisplay.get()) {
    // The display gets its own copy of the asset, so it does not depend on how long the caller
    // keeps the original.
    display->SetCurrency(std::make_shared<CurrencyAsset>(currencyAsset));
  }
  if (auto* icon = m_currencyIcon.get()) ApplyCurrencyIcon(*icon, currencyAsset);
  if (auto* outline = m_currencyOutlineIcon.get()) {
    ApplyCurrencyOutline(*outline, currencyAsset);
    outline->SetEnabled(m_useOutline);
  }
}

std::string CurrencyCounter::FormatNumber(double value, bool useEngineeringNotation, const std::string& stringFormat) {
  if (useEngineeringNotation) {
    // Truncated to a whole number (never shows more than there is).
    const double clamped = std::clamp(value, -9.2e18, 9.2e18);
    // Casting a double outside the int64 range is undefined, hence the clamp just inside 2^63
    // (about 9.22e18). The cast drops the fraction: 1999.9 becomes 1999.
    return MathHelper::ConvertToEngineeringNotation(static_cast<int64_t>(clamped), 3, 3);
  }
  if (stringFormat.empty()) {
    char buffer[64];
    // Shortest text that reads back as the same float, so 2.5 gives "2.5". No terminating zero is
    // written, which is why the string is built from the end pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value));
    return std::string(buffer, written.ptr);
  }
  // "0" writes a rounded whole number; "0.0", "0.00", ... that many decimals.
  const size_t point = stringFormat.find('.');
  // "0.00" has 4 characters with the point at index 1, so 4 - 1 - 1 = 2 decimals; "0" has no point
  // and gives none.
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(stringFormat.size() - point - 1);
  return fmt::format("{:.{}f}", value, decimals);
}

void CurrencyCounter::ApplyTextToCounterText(double value, const std::string& prefix, const std::string& suffix,
                                             bool useEngineeringNotation, const std::string& stringFormat) {
  // An empty argument falls back to the scene's own prefix, so passing "" does not blank a prefix
  // set in m_textPrefix. The suffix works alike.
  const std::string& usedPrefix = prefix.empty() && !m_textPrefix.empty() ? m_textPrefix : prefix;
  const std::string& usedSuffix = suffix.empty() && !m_textSuffix.empty() ? m_textSuffix : suffix;
  const std::string text = usedPrefix + FormatNumber(value, useEngineeringNotation, stringFormat) + usedSuffix;
  for (auto& counterText : m_counterTextArray) {
    if (auto* target = counterText.get()) target->SetText(text);
  }
}

// Writes with the prefix, suffix and format kept in the state, so callers must store those first.
// CountCR relies on this to write each frame in the same style.
void CurrencyCounter::ShowValue(double value) {
  State& state = m_state.value;
  state.m_currentCurrency = value;
  ApplyTextToCounterText(value, state.prefix, state.suffix, state.engineering, state.format);
}

std::string CurrencyCounter::CounterText() const {
  for (const auto& text : m_counterTextArray) {
    if (text) return text->text();
  }
  return {};
}

glm::vec4 CurrencyCounter::TextColor() const {
  for (const auto& text : m_counterTextArray) {
    if (text) return text->color();
  }
  return m_initColor;
}

void CurrencyCounter::SetTextColor(const glm::vec4& color) {
  for (auto& text : m_counterTextArray) {
    if (text) text->SetColor(color);
  }
}

engine::Node* CurrencyCounter::FirstTextNode() const {
  for (const auto& text : m_counterTextArray) {
    if (text) return text->nodePtr();
  }
  return nullptr;
}

engine::Node* CurrencyCounter::IconNode() const { return m_iconRect.get(); }

// --- values

void CurrencyCounter::SetCurrencyInstant(uint64_t currency, const std::string& prefix, const std::string& suffix,
                                         bool useEngineeringNotation, const std::string& stringFormat) {
  // Comes first, so that a count still running cannot write over the new value on a later frame.
  ResetAll();
  State& state = m_state.value;
  state.prefix = prefix;
  state.suffix = suffix;
  state.engineering = useEngineeringNotation;
  state.format = stringFormat;
  state.m_currencyFinal = static_cast<double>(currency);
  ShowValue(state.m_currencyFinal);
}

void CurrencyCounter::UpdateDisplay(uint64_t newCurrency, const std::string& prefix, const std::string& suffix,
                                    float time, const std::string& stringFormat) {
  UpdateDisplayCore(static_cast<double>(newCurrency), prefix, suffix, time, true, stringFormat);
}

void CurrencyCounter::UpdateDisplay(float newCurrency, const std::string& prefix, const std::string& suffix,
                                    float time, const std::string& stringFormat) {
  UpdateDisplayCore(newCurrency, prefix, suffix, time, false, stringFormat);
}

void CurrencyCounter::UpdateDisplayCore(double newCurrency, const std::string& prefix, const std::string& suffix,
                                        float time, bool useEngineeringNotation, const std::string& stringFormat) {
  ResetAll();
  State& state = m_state.value;
  // The bubble shows a gain only after an earlier increase (a first win just counts).
  if (UseGainDisplay() && state.m_currencyInc > 0.0) {
    // The gain is measured from the previous target, the count from the value on screen. With 150
    // shown on the way from 100 to 200, a new 260 sends 60 to the bubble and counts up by 110.
    // m_currencyFinal must therefore be read before it is replaced below.
    m_gainDisplay->UpdateGain(static_cast<int64_t>(newCurrency - state.m_currencyFinal));
  }
  state.prefix = prefix;
  state.suffix = suffix;
  state.engineering = useEngineeringNotation;
  state.format = stringFormat;
  state.m_currencyStart = state.m_currentCurrency;
  state.m_currencyFinal = newCurrency;
  state.m_currencyInc = newCurrency - state.m_currencyStart;

  const UISettings& settings = UiSettings();
  if (time != -1.0f) {
    state.m_timer = time;
  } else {
    state.m_timer = m_updateDuration > 0.0f ? m_updateDuration : settings.defaultCounterGainTimer;
  }

  // The limit itself still bursts: with m_minAmountToBurstUpdate at 3, going from 10 to 13 is
  // shown at once and 10 to 14 is counted.
  if (!forceBurstUpdate && std::abs(state.m_currencyInc) > m_minAmountToBurstUpdate) {
    // Has to leave kIdle before the routine starts: isCounting() reads it, and CountCR takes it as
    // its elapsed time.
    state.m_t = 0.0f;
    if (state.m_currencyInc > 0.0) {
      StartLoopTweenAndPS(true);
    } else {
      StartLoopTweenAndPS(false);
      // A counted loss without a given time uses this setting even when m_updateDuration is set.
      if (time == -1.0f) state.m_timer = settings.defaultCounterLooseTimer;
    }
    state.countRoutine = StartCoroutine(CountCR());
    // m_t tells two cases apart when no routine is running: a CountCR that has already ended put
    // it back to kIdle and showed the final value itself, while one that never ran left it at 0.
    if (!state.countRoutine.IsRunning() && state.m_t < kIdle) {
      // An inactive counter cannot count: it lands on the value at once.
      state.m_t = kIdle;
      ResetAll();
      ShowValue(state.m_currencyFinal);
    }
    return;
  }
  ShowValue(state.m_currencyFinal);
  BurstFx(state.m_currencyInc > 0.0);
}

// Adds the elapsed share of the increase to the start: from 100 to 200 over 0.5 s, 0.25 s in shows
// 150. The step that reaches m_timer ends the loop, and the exact target is written instead of an
// overshoot.
engine::Routine CurrencyCounter::CountCR() {
  State& state = m_state.value;
  while (state.m_t < state.m_timer) {
    ShowValue(state.m_currencyStart + (state.m_t / state.m_timer) * state.m_currencyInc);
    co_await engine::NextFrame{};
    state.m_t += engine::Time::Get().deltaTime;
  }
  ShowValue(state.m_currencyFinal);
  state.m_t = kIdle;
  // The handle is emptied before ResetAll, whose Stop would otherwise act on the routine that is
  // calling it.
  state.countRoutine = {};
  ResetAll();
  if (m_useEndLoopBurst) BurstFx(true);
  // Comes last, when the counter is idle again, so a listener can start a new update from here. A
  // count that is cut short does not get this far.
  onUpdateFinished.Invoke();
}

// --- effects

void CurrencyCounter::ResetAll() {
  State& state = m_state.value;
  state.countRoutine.Stop();
  state.m_t = kIdle;
  if (auto* particles = m_loopParticleSystem.get()) particles->Stop();
  state.burstIconTween.Kill();
  state.burstTextTween.Kill();
  state.loopIconTween.Kill();
  state.loopTextTween.Kill();
  state.shakeMoveTween.Kill();
  state.shakeColorTween.Kill();
  // Scales go back to 1 after the tweens are killed; one cut off halfway would leave the node
  // stretched, and the next punch or loop would build on that.
  if (engine::Node* icon = IconNode()) icon->SetLocalScale(glm::vec3(1.0f));
  if (engine::Node* text = FirstTextNode()) text->SetLocalScale(glm::vec3(1.0f));
  for (auto& text : m_counterTextArray) {
    if (text) {
      text->SetColor(m_initColor);
      break;
    }
  }
}

// Starts with ResetAll, so a burst also ends a count in progress; CountCR calls it once its own
// count is over.
void CurrencyCounter::BurstFx(bool withPS) {
  ResetAll();
  State& state = m_state.value;
  if (engine::Node* icon = IconNode()) {
    state.burstIconTween = engine::tween::PunchScale(icon, m_burstPunchScale, m_burstDuration, 10, 1.0f);
  }
  if (engine::Node* text = FirstTextNode()) {
    state.burstTextTween = engine::tween::PunchScale(text, m_burstPunchScale, m_burstDuration, 10, 1.0f);
  }
  if (auto* particles = m_burstParticleSystem.get()) {
    particles->Stop(true, true);
    if (withPS) particles->Play();
  }
}

void CurrencyCounter::StartLoopTweenAndPS(bool withPS) {
  State& state = m_state.value;
  if (auto* particles = m_loopParticleSystem.get()) {
    particles->Stop();
    if (withPS) particles->Play();
  }
  state.loopTextTween.Kill();
  state.loopIconTween.Kill();
  if (engine::Node* text = FirstTextNode()) {
    // Loops until ResetAll kills it, which CountCR does at its end. With m_loopDuration at 0.1, a
    // stretch to 1.2 and back takes 0.2 s.
    state.loopTextTween = engine::tween::Scale(text, m_loopTweenScale, m_loopDuration).SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (engine::Node* icon = IconNode()) {
    state.loopIconTween = engine::tween::Scale(icon, m_loopTweenScale, m_loopDuration).SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void CurrencyCounter::ShakeFx() {
  ResetAll();
  State& state = m_state.value;
  // With the default curve and a force of 20 over 1 s, the parent is at +20 after 0.1 s, at -16
  // after 0.3 s and back at 0 at the end.
  if (engine::Node* parent = m_shakeParent.get()) {
    // Relative to where the parent rests, so it comes home when the curve does.
    state.shakeMoveTween = engine::tween::LocalMoveX(parent, m_shakeForceX, m_shakeDuration)
                               .SetRelative()
                               .SetEase(m_shakeCurveX);
  }
  SetTextColor(m_shakeTextColor);
  for (auto& text : m_counterTextArray) {
    if (auto* target = text.get()) {
      state.shakeColorTween = engine::tween::To([target] { return target->color(); }, engine::bind::GraphicColor(*target),
                                                m_initColor, m_shakeDuration)
                                  .SetTarget(target);
      break;
    }
  }
}

// --- showing and hiding

void CurrencyCounter::RecordStartSize() {
  State& state = m_state.value;
  // Recorded once: after a loot-style hide the height is 0, and reading it again would make 0 the
  // full height.
  if (state.startSizeRecorded) return;
  if (auto* element = m_layoutElement.get()) {
    state.m_startSize = element->minHeight();
  } else if (auto* rect = rectTransform.get()) {
    state.m_startSize = rect->sizeDelta().y;
  }
  state.startSizeRecorded = true;
}

// The layout element goes before the rect, in the same order as in SetHeight and RecordStartSize,
// so the three work on the same measure.
float CurrencyCounter::Height() const {
  if (auto* element = m_layoutElement.get()) return element->minHeight();
  if (auto* rect = rectTransform.get()) return rect->sizeDelta().y;
  return 0.0f;
}

void CurrencyCounter::SetHeight(float height) {
  if (auto* element = m_layoutElement.get()) {
    element->SetMinHeight(height);
  } else if (auto* rect = rectTransform.get()) {
    rect->SetSizeDelta({rect->sizeDelta().x, height});
  }
}

float CurrencyCounter::Alpha() const { return m_canvasGroup ? m_canvasGroup->alpha() : 1.0f; }

void CurrencyCounter::SetAlpha(float alpha) {
  if (auto* group = m_canvasGroup.get()) group->SetAlpha(alpha);
}

const std::array<glm::vec2, 2>& CurrencyCounter::AnchorPosArray() {
  State& state = m_state.value;
  // Recorded on first use, so the rect must be resting at its shown place by then. Shown at (100,
  // 0) with an offset of (0, -50) gives (100, -50) as hidden. Without a rectTransform the array
  // stays zero and the next call tries again.
  if (!state.posesRecorded && rectTransform) {
    const glm::vec2 shown = rectTransform->anchoredPosition();
    state.m_anchorPosesArray = {shown + m_hiddenOffset, shown};
    state.posesRecorded = true;
  }
  return state.m_anchorPosesArray;
}

void CurrencyCounter::ResetToHiddenPos() {
  if (auto* rect = rectTransform.get()) rect->SetAnchoredPosition(AnchorPosArray()[0]);
}

void CurrencyCounter::Fade(bool visible) {
  State& state = m_state.value;
  state.fadeTween.Kill();
  if (auto* group = m_canvasGroup.get()) {
    // Starts from the present alpha, so turning round in mid-fade does not jump.
    state.fadeTween = engine::tween::To([group] { return group->alpha(); }, engine::bind::GroupAlpha(*group),
                                        visible ? 1.0f : 0.0f, m_animationDuration)
                          .SetTarget(group);
  }
}

void CurrencyCounter::SetVisible(bool visible, bool instant) {
  if (visible) node().SetActive(true);
  RecordStartSize();
  State& state = m_state.value;
  state.isVisible = visible;
  // Listeners hear of the change before the new animation starts, with isVisible() already holding
  // the new state.
  onSetVisible.Invoke(visible);

  if (m_useLootApparition) {
    // This way returns before m_useMove and m_useFade are looked at, so those settings have no
    // effect together with it.
    state.appearance.Kill();
    const float full = state.m_startSize;
    if (instant) {
      SetAlpha(visible ? 1.0f : 0.0f);
      SetHeight(visible ? full : 0.0f);
      return;
    }
    // Height and opacity get half the time each: 0.5 s is 0.25 s for either. Showing makes room
    // first and then fades in; hiding runs in reverse and switches the node off at the end. Both
    // begin from a full end pose, even when one interrupts the other.
    const float half = m_animationDuration * 0.5f;
    auto height = engine::tween::To([this] { return Height(); },
                                    [ref = engine::Ref<CurrencyCounter>(this)](float value) {
                                      if (ref) ref->SetHeight(value);
                                    },
                                    visible ? full : 0.0f, half)
                      .SetEase(m_moveEase);
    auto fade = engine::tween::To([this] { return Alpha(); },
                                  [ref = engine::Ref<CurrencyCounter>(this)](float value) {
                                    if (ref) ref->SetAlpha(value);
                                  },
                                  visible ? 1.0f : 0.0f, half);
    state.appearance = engine::tween::NewSequence().SetTarget(this);
    if (visible) {
      SetHeight(0.0f);
      SetAlpha(0.0f);
      state.appearance.Append(height).Append(fade);
    } else {
      SetHeight(full);
      SetAlpha(1.0f);
      state.appearance.Append(fade).Append(height).AppendCallback([ref = engine::Ref<CurrencyCounter>(this)] {
        if (ref) ref->node().SetActive(false);
      });
    }
    return;
  }

  if (m_useMove) {
    if (auto* rect = rectTransform.get()) {
      const auto& poses = AnchorPosArray();
      glm::vec2 target = visible ? poses[1] : poses[0];
      if (!visible && m_useDynamicWidthOffset) {
        // Out by its current width, whatever its text makes it.
        const float width = rect->rect().width;
        target = poses[1] + glm::vec2(m_hiddenOffset.x > 0.0f ? -width : width, 0.0f);
      }
      // Killed for the instant case as well, or a running slide would move the rect off the target
      // on its next step.
      state.moveTween.Kill();
      if (instant) {
        rect->SetAnchoredPosition(target);
      } else {
        state.moveTween = engine::tween::To([rect] { return rect->anchoredPosition(); },
                                            engine::bind::AnchoredPosition(*rect), target, m_animationDuration)
                              .SetEase(m_moveEase)
                              .SetTarget(rect);
      }
    }
  }
  if (m_useFade) {
    state.fadeTween.Kill();
    if (instant) {
      SetAlpha(visible ? 1.0f : 0.0f);
    } else {
      Fade(visible);
    }
  }
}

}  // namespace Tolvek
