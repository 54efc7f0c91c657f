/*
 * Turns pointer events, hold repeats and ad availability into clicks, press feedback and an
 * animated counter. A pointer click and a held repeat meet in one click routine, while wanted
 * state and ad availability combine into the platform's interactable flag, whose changes start or
 * stop the skin's idle effects. Visuals go through the skin, or through a plain scaled rectangle
 * when there is none. The counter is separate: it applies small changes directly and counts larger
 * ones in a coroutine, and one reset routine ends its motion before new motion begins.
 */
#include "ui/framework/push_button.h"

#include "ui/framework/btn_color_changer.h"

#include "audio/feedback.h"
#include "config/game_config.h"
#include "platform/canvas/image.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/engineering_notation.h"
#include "services/analytics/analytics_manager.h"
#include "ui/framework/ui_services.h"

#include <fmt/format.h>

#include <cmath>

namespace Tolvek {

void PushButton::RemapReferences(const engine::CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(m_skin);
  map.Remap(m_bounceOnlyRect);
}

engine::ui::RectTransform* PushButton::rectTransform() const { return node().GetComponent<engine::ui::RectTransform>(); }

// --- lifecycle

void PushButton::Awake() {
  // The platform's colour transitions are not used: the skin gives all the feedback.
  transition = Transition::None;
  // The platform flag starts from the authored state (an ad button settles when enabled).
  SetInteractable(m_isInteractable);
}

void PushButton::OnEnable() {
  Selectable::OnEnable();
  // An ad button asks for availability again here, as it may have changed while the button was
  // disabled. The update is forced so that the skin's effects restart even when the flag is
  // unchanged.
  if (m_adButton) {
    UpdateIsAdAvailable();
    UpdateInteractableState(true);
  } else {
    OnInteractableChange(interactable());
  }
  // A hold that survived the disable resumes through Update.
}

void PushButton::Start() {
  // The subscription is kept in `m_running` so that OnDestroy can release it; its callback
  // captures `this`. When ads are off, an ad button hides its whole node.
  if (m_adButton) {
    if (UIServices::IsAdsEnabled()) {
      if (auto* availability = UIServices::Get().onRewardedVideoAvailabilityChange) {
        m_running.value.adAvailability =
            availability->Subscribe([this](bool available) { OnRewardedVideoAvailabilityChange(available); });
      }
    } else {
      node().SetActive(false);
    }
  }
  if (PushButtonSkin* skin = m_skin.get(); skin && skin->reviewModeText) {
    const bool reviewMode = UIServices::Get().config && UIServices::Config().ads.reviewMode;
    skin->reviewModeText->node().SetActive(m_adButton && reviewMode);
  }
}

void PushButton::OnDisable() {
  if (interactable()) {
    if (PushButtonSkin* skin = m_skin.get()) {
      if (skin->isPressableSkin) skin->StopPressAnimation();
      if (m_isLoopBouncing) skin->StopLoopBouncing();
      if (hasScrollShine) skin->StopScrollShine();
      if (hasBlinkShine) skin->StopBlinkShine();
    }
    StopHolding();
  }
  if (m_skin && m_useCounterText) ResetAllCounterEffects();
  Selectable::OnDisable();
}

void PushButton::OnDestroy() {
  m_running.value.adAvailability.Reset();
  m_running.value.bounceOnlySequenceOnPointer.Kill();
  m_running.value.bounceOnlySequenceOnClick.Kill();
  Counter& counter = m_counter.value;
  counter.textLoopTween.Kill();
  counter.iconLoopTween.Kill();
  counter.burstTextTween.Kill();
  counter.burstIconTween.Kill();
}

// With a delay of 0.5, a frequency of 0.1 and frames of 0.03 s, the first repeat comes on frame
// 17, at 0.51 s. The timer then restarts from zero and passes 0.1 on every fourth frame, so
// repeats are 0.12 s apart. At most one repeat fires per frame, and time beyond the interval is
// not carried over.
void PushButton::Update() {
  if (!m_isHolding || !node().activeInHierarchy()) return;
  const float dt = engine::Time::Get().deltaTime;
  m_holdTimer += dt;
  if (m_holdTimer < m_holdDelay) return;
  m_holdFrequencyTimer += dt;
  if (m_holdFrequencyTimer > m_holdFrequency) {
    m_holdFrequencyTimer = 0.0f;
    OnClickCB();
  }
}

// --- clicks

void PushButton::OnPointerClick(engine::ui::PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  OnClickCB();
}

void PushButton::OnClickCB() {
  // OnPointerUp reads this flag to choose the release bounce. A hold repeat sets it before the
  // release, and the next press clears it.
  m_isClicked = true;
  Feedback::PlayClickSound();
  // The handlers may destroy or hide the button; the rest of the pipeline still reports it.
  const std::string buttonName = node().name();
  onClick.Invoke();
  AnalyticsManager::SendEvent("button_clicked", {{"button_name", buttonName}}, false);
  Feedback::PlayHapticDirect(HapticType::Selection);
  if (PushButtonSkin* skin = m_skin.get()) {
    if (m_bounceOnClick) skin->OnClickBounce();
    if (playPSOnClick) skin->PlayClickParticles();
  } else if (m_bounceOnlyRect && m_bounceOnClick) {
    engine::log::Info("BOUNCE");
    // Both sequences scale the same rectangle, so the press one and the click one are stopped
    // before a new one starts; otherwise they would compete for the scale.
    m_running.value.bounceOnlySequenceOnPointer.Kill();
    m_running.value.bounceOnlySequenceOnClick.Kill();
    m_running.value.bounceOnlySequenceOnClick = BounceOnlyRect(false, true);
  }
}

// Scale steps of the bounce-only rectangle, always on real time.
engine::Sequence PushButton::BounceOnlyRect(bool squash, bool overshoot) {
  // Callers check `m_bounceOnlyRect` first, since it is dereferenced here. With the default
  // values, a squash goes to 0.85 and stays there, an overshoot goes to 1.1 and back to 1 in two
  // steps of 0.07 s, and with both arguments false the rectangle only returns to 1.
  engine::Node* target = m_bounceOnlyRect->nodePtr();
  engine::Sequence sequence = engine::tween::NewSequence();
  if (squash) {
    sequence.Append(engine::tween::Scale(target, m_pressedScale, m_pressScaleDuration).SetEase(engine::Ease::OutQuad));
  } else {
    if (overshoot) {
      sequence.Append(
          engine::tween::Scale(target, m_clickBounceScale, m_pressScaleDuration).SetEase(engine::Ease::OutQuad));
    }
    sequence.Append(engine::tween::Scale(target, glm::vec3(1.0f), m_pressScaleDuration).SetEase(engine::Ease::OutQuad));
  }
  return sequence.SetIgnoreTimeScale(true).SetTarget(target);
}

void PushButton::StartHolding() {
  m_isHolding = true;
  m_holdTimer = 0.0f;
  // The first repeat then comes on the first frame after the delay.
  m_holdFrequencyTimer = m_holdFrequency;
}

void PushButton::OnPointerDown(engine::ui::PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (!IsInteractable()) return;
  // Cleared on each accepted press, so a click from an earlier press cannot affect this release.
  m_isClicked = false;
  if (PushButtonSkin* skin = m_skin.get()) {
    if (skin->isPressableSkin) skin->ResetPressableMovingPart(false);
    if (m_bounceOnClick) {
      if (m_isLoopBouncing) skin->StopLoopBouncing();
      skin->OnPointerDownResetClickBounceScale();
    }
  } else if (m_bounceOnlyRect && m_bounceOnClick) {
    m_running.value.bounceOnlySequenceOnPointer.Kill();
    m_running.value.bounceOnlySequenceOnClick.Kill();
    m_running.value.bounceOnlySequenceOnPointer = BounceOnlyRect(true, false);
  }
  if (m_repeatOnHold) StartHolding();
}

void PushButton::OnPointerUp(engine::ui::PointerEventData& event) {
  Selectable::OnPointerUp(event);
  if (IsInteractable()) {
    if (PushButtonSkin* skin = m_skin.get()) {
      if (skin->isPressableSkin) skin->StartReleasePressAnimation();
      if (m_bounceOnClick) {
        if (m_isLoopBouncing) skin->StartLoopBouncing();
        skin->OnPointerUpBounceScale(m_isClicked);
      }
    } else if (m_bounceOnlyRect && m_bounceOnClick) {
      m_running.value.bounceOnlySequenceOnPointer.Kill();
      m_running.value.bounceOnlySequenceOnClick.Kill();
      m_running.value.bounceOnlySequenceOnPointer = BounceOnlyRect(false, m_isClicked);
    }
  }
  // Outside the interactable check, so a button that was switched off while pressed still ends its
  // hold on release.
  StopHolding();
  m_isClicked = false;
}

// --- interactable state

void PushButton::SetIsInteractable(bool interactable) {
  // Only the wish is stored here. An ad button without a video stays non-interactable even when
  // true is written, and becomes interactable once a video is available.
  m_isInteractable = interactable;
  UpdateInteractableState(false);
}

void PushButton::UpdateIsAdAvailable() { m_isAdAvailable = UIServices::CanWatchRewardedVideo(kAdAvailabilityPlacement); }

void PushButton::UpdateInteractableState(bool force) {
  const bool effective = m_isInteractable && (!m_adButton || m_isAdAvailable);
  // Compares with the platform flag, so repeated writes of the same state do not run the change
  // handler or restart effects. Forced calls pass even when nothing differs.
  if (effective == interactable() && !force) return;
  SetInteractable(effective);
  OnInteractableChange(effective);
}

// `force` here means a visual refresh for the veil override: it passes the gate below and does not
// tell the listener, because the interactable state itself has not changed.
void PushButton::OnInteractableChange(bool interactable, bool force) {
  // While the veil is forced invisible, ordinary changes end here. The platform flag has already
  // been written by UpdateInteractableState, so taps follow the real state while the skin keeps
  // its look.
  if (m_forceBlackVeilInvisible && !force) return;
  if (!force && onInteractableChangeAction) onInteractableChangeAction(interactable);
  if (!interactable) StopHolding();
  PushButtonSkin* skin = m_skin.get();
  if (!skin) return;
  if (interactable) {
    if (skin->isPressableSkin) skin->StartReleasePressAnimation();
    if (m_isLoopBouncing) skin->StartLoopBouncing();
    if (hasScrollShine) skin->StartScrollShine();
    if (hasBlinkShine) skin->StartBlinkShine();
  } else {
    if (skin->isPressableSkin) skin->ResetPressableMovingPart(false);
    // The idle effects are stopped without looking at their flags, so one whose flag was turned
    // off while it ran is also ended.
    skin->StopLoopBouncing();
    skin->StopScrollShine();
    skin->StopBlinkShine();
  }
  skin->UpdateBlackVeil(interactable);
}

void PushButton::SetButtonType(ButtonType type) {
  m_buttonType = type;
  // The written type is the choice from now on, over a preset picked at building.
  if (PushButtonSkin* skin = m_skin.get()) {
    if (BtnColorChanger* colors = skin->colorChanger()) colors->m_buttonTypeAsset.reset();
  }
  UpdateColor();
}

void PushButton::UpdateColor() {
  if (PushButtonSkin* skin = m_skin.get()) skin->UpdateColors();
}

void PushButton::SetForceBlackVeilInvisible(bool force) {
  m_forceBlackVeilInvisible = force;
  // Turning the override on draws the skin as interactable without changing the platform flag.
  // Turning it off forces an update, because the flag may already match while the skin still shows
  // the override.
  if (force) {
    OnInteractableChange(true, true);
  } else {
    UpdateInteractableState(true);
  }
}

void PushButton::SetAdButton(bool adButton) {
  m_adButton = adButton;
  // Availability is refreshed before the update below, which reads it to work out the effective
  // state.
  if (adButton) UpdateIsAdAvailable();
  if (PushButtonSkin* skin = m_skin.get()) skin->SetActiveAdContainers(adButton);
  UpdateInteractableState(true);
}

// The reported value is ignored; availability is asked again for this button's own placement.
void PushButton::OnRewardedVideoAvailabilityChange(bool) {
  UpdateIsAdAvailable();
  UpdateInteractableState(false);
}

void PushButton::SetIsLoopBouncing(bool looping) {
  m_isLoopBouncing = looping;
  PushButtonSkin* skin = m_skin.get();
  if (!skin) return;
  // When the button is disabled or not interactable, only the flag is stored, and
  // OnInteractableChange starts the loop later. Stopping has no such condition.
  if (looping && interactable() && isActiveAndEnabled()) {
    skin->StartLoopBouncing();
  } else if (!looping) {
    skin->StopLoopBouncing();
  }
}

void PushButton::SetCurrencyAsset(CurrencyAssetRef asset) {
  // Copied into the member before the parameter is moved into the skin; in the opposite order the
  // member could receive an emptied reference. The copy also serves payouts when the skin has no
  // currency.
  m_counterCurrencyAsset = asset;
  if (PushButtonSkin* skin = m_skin.get()) skin->SetCurrencyAsset(std::move(asset));
}

// --- skin pass-throughs

std::string PushButton::TitleText() const { return m_skin ? m_skin->TitleText() : std::string(); }
void PushButton::SetTitleText(const std::string& text) {
  if (m_skin) m_skin->SetTitleText(text);
}
std::string PushButton::ValueText() const { return m_skin ? m_skin->ValueText() : std::string(); }
void PushButton::SetValueText(const std::string& text) {
  if (m_skin) m_skin->SetValueText(text);
}
void PushButton::SetTitleTextColor(const glm::vec4& color) {
  if (m_skin) m_skin->SetTitleTextColor(color);
}
void PushButton::SetValueTextColor(const glm::vec4& color) {
  if (m_skin) m_skin->SetValueTextColor(color);
}
void PushButton::SetTitleIcon(const engine::ui::Sprite* picture) {
  if (m_skin) m_skin->SetTitleIcon(picture);
}
void PushButton::SetTitleIconColor(const glm::vec4& color) {
  if (m_skin) m_skin->SetTitleIconColor(color);
}
void PushButton::SetTitleIconOutline(const engine::ui::Sprite* picture) {
  if (m_skin) m_skin->SetTitleIconOutline(picture);
}
void PushButton::SetTitleIconOutlineColor(const glm::vec4& color) {
  if (m_skin) m_skin->SetTitleIconOutlineColor(color);
}
void PushButton::SetAllGraphicsActive(bool active) {
  if (m_skin) m_skin->SetAllGraphicsActive(active);
}
void PushButton::Fade(float fadeValue, float time) {
  if (m_skin) m_skin->Fade(fadeValue, time);
}
void PushButton::LaunchUnlockAnimation() {
  PushButtonSkin* skin = m_skin.get();
  if (!skin) return;
  // The skin's callback holds a Ref to the button, so an animation that ends after the button is
  // gone does nothing. The button's own action is looked up at the end, so one assigned during the
  // animation still runs.
  engine::Ref<PushButton> self(this);
  skin->onUnlockAnimationFinishedAction = [self] {
    if (self && self->onUnlockAnimationFinishedAction) self->onUnlockAnimationFinishedAction();
  };
  skin->LaunchUnlockAnimation();
}
void PushButton::SetUseLoopParticleSystem(bool use) {
  if (m_skin) m_skin->SetActiveLoopParticleSystem(use);
}
void PushButton::ShowNotification(const std::string& notificationTxt) {
  if (m_skin) m_skin->ShowNotification(notificationTxt);
}
void PushButton::HideNotification() {
  if (m_skin) m_skin->HideNotification();
}
void PushButton::SetSelected(bool active) {
  if (m_skin) m_skin->SetSelected(active);
}
void PushButton::SetEquipped(bool equipped) {
  if (m_skin) m_skin->SetEquipped(equipped);
}

// --- counter

std::string PushButton::CounterText(float value, const std::string& prefix, bool useEngineeringNotation,
                                    const std::string& stringFormat) {
  if (useEngineeringNotation) {
    // A value of 1999.9 becomes 1999 before formatting. The value must fit in an int64_t.
    const auto whole = static_cast<int64_t>(value);  // truncated
    return prefix + MathHelper::ConvertToEngineeringNotation(whole, 3, 3);
  }
  // "0" prints a whole number; "0.0", "0.00", … that many decimals.
  const size_t point = stringFormat.find('.');
  // "0.00" has size 4 and its point at index 1, giving 4 - 1 - 1 = 2 decimals, so 3.14159 prints
  // as "3.14". Only the number of characters after the point matters.
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(stringFormat.size() - point - 1);
  return prefix + fmt::format("{:.{}f}", static_cast<double>(value), decimals);
}

void PushButton::ShowCounterText(float value) {
  const Counter& counter = m_counter.value;
  SetValueText(CounterText(value, counter.prefix, counter.engineering, counter.format));
}

// Ends the count, the loops and the bursts, and moves the stored value to the final one without
// writing the text. Callers that need the value on screen must read it first, and those that need
// new text must write it afterwards.
void PushButton::ResetAllCounterEffects() {
  Counter& counter = m_counter.value;
  counter.routine.Stop();
  counter.t = 99.0f;
  counter.value = counter.final;
  PushButtonSkin* skin = m_skin.get();
  if (skin) {
    if (auto* particles = skin->currencyLoopParticleSystem.get()) particles->Stop();
  }
  counter.textLoopTween.Kill();
  counter.iconLoopTween.Kill();
  counter.burstTextTween.Kill();
  counter.burstIconTween.Kill();
  if (!skin) return;
  // A killed tween leaves the scale where it was, so both scales are put back to 1 after the
  // kills. Without this, repeated bursts would start from a distorted size.
  if (engine::Node* icon = skin->counterIcon()) icon->SetLocalScale(glm::vec3(1.0f));
  if (auto* text = skin->firstCounterText()) text->node().SetLocalScale(glm::vec3(1.0f));
}

void PushButton::SetCounterValueInstant(float value, const std::string& prefix, bool useEngineeringNotation,
                                        const std::string& stringFormat) {
  // Runs first so that a count in progress cannot later write over the new text.
  ResetAllCounterEffects();
  Counter& counter = m_counter.value;
  counter.prefix = prefix;
  counter.engineering = useEngineeringNotation;
  counter.format = stringFormat;
  counter.final = counter.value = value;
  ShowCounterText(value);
}

void PushButton::UpdateCounterValue(float newCurrency, const std::string& prefix, float time,
                                    bool useEngineeringNotation, const std::string& stringFormat) {
  Counter& counter = m_counter.value;
  // A count in progress restarts from the value on screen.
  const float shown = counter.value;
  ResetAllCounterEffects();
  counter.prefix = prefix;
  counter.engineering = useEngineeringNotation;
  counter.format = stringFormat;
  counter.start = shown;
  counter.final = newCurrency;
  counter.inc = newCurrency - shown;
  counter.value = shown;
  const bool known = UIServices::Get().config != nullptr;
  float duration = time;
  // Exactly -1 selects a configured duration. This is the gain time, replaced further down when
  // the change turns out to be a loss.
  if (time == -1.0f) duration = known ? UIServices::Config().ui.defaultCounterGainTimer : 1.5f;

  // The size of the change decides, not its direction. With the default limit of 3, going from 100
  // to 102 or to 97 applies directly, while going to 104 counts. An unchanged value also takes
  // this path, and its burst has no particles because the increase is not positive.
  if (std::abs(counter.inc) <= m_minAmountToBurstUpdate) {
    counter.value = counter.final;
    ShowCounterText(counter.final);
    if (m_useBounceOnUpdateValue) BurstFx(counter.inc > 0.0f);
    return;
  }
  // Must be zero before the coroutine starts, since CountCR adds frame time to it.
  counter.t = 0.0f;
  if (counter.inc > 0.0f) {
    if (m_useBounceOnUpdateValue) StartLoopTweenAndPS(true);
  } else {
    if (m_useBounceOnUpdateValue) StartLoopTweenAndPS(false);
    if (time == -1.0f) duration = known ? UIServices::Config().ui.defaultCounterLooseTimer : 1.0f;
  }
  counter.timer = duration;
  counter.routine = StartCoroutine(CountCR(duration));
  // A finished count sets `t` to 99 through the reset, so a lower value with no running routine
  // means that the count never got going.
  if (!counter.routine.IsRunning() && counter.t < 99.0f) {
    // Inactive button: nothing can count, so land on the value at once.
    counter.value = counter.final;
    counter.t = 99.0f;
    ShowCounterText(counter.final);
  }
}

engine::Routine PushButton::CountCR(float duration) {
  Counter& counter = m_counter.value;
  ShowCounterText(counter.start);
  while (true) {
    co_await engine::NextFrame{};
    counter.t += engine::Time::Get().deltaTime;
    // Tested before the division, so a duration of zero ends on the first frame and never divides
    // by zero.
    if (counter.t >= duration) break;
    // From 100 to 500 over 1.5 s, at t = 0.75 the value is 100 + 0.5 * 400 = 300.
    counter.value = counter.start + (counter.t / duration) * counter.inc;
    ShowCounterText(counter.value);
  }
  // The exact target is written at the end, so neither the last frame's overshoot nor rounding
  // shows in the final text.
  counter.value = counter.final;
  ShowCounterText(counter.final);
  ResetAllCounterEffects();
  if (m_useEndLoopBurst) BurstFx(true);
}

void PushButton::BurstFx(bool withPS) {
  // Ends any count and loop, so the punch starts from scale 1 and no loop tween works against it.
  ResetAllCounterEffects();
  PushButtonSkin* skin = m_skin.get();
  if (!skin) return;
  Counter& counter = m_counter.value;
  if (engine::Node* icon = skin->counterIcon()) {
    counter.burstIconTween = engine::tween::PunchScale(icon, m_burstPunchScale, m_burstDuration, 10, 1.0f);
  }
  if (auto* text = skin->firstCounterText()) {
    counter.burstTextTween = engine::tween::PunchScale(text->nodePtr(), m_burstPunchScale, m_burstDuration, 10, 1.0f);
  }
  if (auto* particles = skin->currencyBurstParticleSystem.get()) {
    // Stopped even when no particles are wanted, so an earlier burst does not carry on into a
    // change without one.
    particles->Stop(true, true);
    if (m_useParticleOnUpdateValue && withPS) particles->Play();
  }
}

void PushButton::StartLoopTweenAndPS(bool withPS) {
  PushButtonSkin* skin = m_skin.get();
  if (!skin) return;
  if (auto* particles = skin->currencyLoopParticleSystem.get()) {
    particles->Stop();
    if (m_useParticleOnUpdateValue && withPS) particles->Play();
  }
  Counter& counter = m_counter.value;
  counter.textLoopTween.Kill();
  counter.iconLoopTween.Kill();
  if (auto* text = skin->firstCounterText()) {
    // Endless back-and-forth stretching: the default scale raises the height to 1.2 and back, 0.1
    // s each way. The reset routine ends it and restores the scale.
    counter.textLoopTween =
        engine::tween::Scale(text->nodePtr(), m_loopTweenScale, m_loopDuration).SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (engine::Node* icon = skin->counterIcon()) {
    counter.iconLoopTween = engine::tween::Scale(icon, m_loopTweenScale, m_loopDuration).SetLoops(-1, engine::LoopType::Yoyo);
  }
}

// --- authoring

void PushButton::SpawnFlyingCurrencyToUI() { SpawnFlyingCurrencyToUI(m_counter.value.final); }

void PushButton::SpawnFlyingCurrencyToUI(float value) {
  SetCounterValueInstant(value, "", true);
  const CurrencyAsset* currency = nullptr;
  if (PushButtonSkin* skin = m_skin.get(); skin && skin->currencyAsset()) currency = skin->currencyAsset().get();
  if (!currency) currency = m_counterCurrencyAsset.get();
  // Comes after the counter has been updated, so 0.9 is shown but pays nothing. It also keeps
  // negative values away from the unsigned conversion below.
  if (!currency || value < 1.0f) return;
  const auto amount = static_cast<uint64_t>(value);
  engine::Node* from = m_skin ? m_skin->counterIcon() : nullptr;
  if (!from) from = nodePtr();
  // One handler is shared by all buttons. When it is set, crediting is left to it and the direct
  // credit below is skipped, so the amount is not paid twice.
  if (s_flyingPayout) {
    s_flyingPayout(currency->name, amount, glm::vec2(from->position()));
    return;
  }
  const FeedbackFlags flags =
      UIServices::IsSet() && UIServices::Get().config ? UIServices::Config().game.gainCurrencyDefaultFeedback : FeedbackFlags::None;
  UIServices::AddCurrency(currency->name, amount, flags);
}

engine::Node* PushButton::SetupHitbox() {
  engine::Node& self = node();
  engine::Node* skinNode = nullptr;
  // A skin on the button's own node is left out, because stretching and rescaling it would change
  // the button itself. An already assigned `m_skin` is kept.
  if (auto* skin = self.GetComponentInChildren<PushButtonSkin>(true); skin && skin->nodePtr() != &self) {
    skinNode = skin->nodePtr();
    engine::ui::EnsureRectTransform(*skinNode).Stretch();
    skinNode->SetLocalScale(glm::vec3(1.0f));
    if (!m_skin) m_skin = skin;
  }
  engine::Node* hitbox = nullptr;
  if (self.childCount() > 0) {
    engine::Node* last = self.child(self.childCount() - 1);
    // Reuse depends on position and an Image component, not on the name, and the skin's node is
    // never taken. This lets a second call find the hitbox made by the first.
    if (last != skinNode && last->GetComponent<engine::ui::Image>()) hitbox = last;
  }
  if (!hitbox) hitbox = self.CreateChild("Hitbox");
  auto& rect = engine::ui::EnsureRectTransform(*hitbox);
  rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  rect.SetPivot(glm::vec2(0.5f));
  rect.Stretch();
  hitbox->SetLocalScale(glm::vec3(1.0f));
  auto* image = hitbox->GetComponent<engine::ui::Image>();
  if (!image) image = hitbox->AddComponent<engine::ui::Image>();
  // Zero alpha keeps the image invisible, while `raycastTarget` lets it receive the taps.
  image->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  image->raycastTarget = true;
  // Goes back to the last place, where the next call looks for it.
  hitbox->SetSiblingIndex(static_cast<int>(self.childCount()) - 1);
  return hitbox;
}

}  // namespace Tolvek
