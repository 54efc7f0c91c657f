// The one button type of every screen. It extends the platform's selectable control with:
//   - press feedback: a squash on press, a bounce on click (on the skin's graphic, or on
//     `m_bounceOnlyRect` when there is no skin), optionally a physically pressed face;
//   - a click pipeline: click sound, `onClick`, the analytics event "button_clicked" with
//     "button_name" = the node's name, a `Selection` haptic, then the click bounce;
//   - optional repeat while held (`m_repeatOnHold`: first repeat after `m_holdDelay`, then one per
//     `m_holdFrequency`);
//   - an interactable state (`m_isInteractable`, and in ad-button mode a rewarded video must be
//     available) that decides whether taps are delivered and drives the black veil and the idle
//     effects of the skin;
//   - an animated numeric counter with burst and loop effects.
// Every skin operation is a no-op without a skin. Main thread only.
//
// The tap area is a transparent child image named "Hitbox" stretched over the button and placed
// last (SetupHitbox makes or reuses it).
#pragma once

#include "config/currency_asset.h"
#include "platform/canvas/callback_list.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/tween/tween.h"
#include "ui/framework/push_button_skin.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tolvek {

class PushButton : public engine::ComponentBase<PushButton, engine::ui::Selectable>,
                   public engine::ui::PointerClickHandler {
 public:
  // The placement every ad button asks availability for, whichever screen it is on.
  static constexpr const char* kAdAvailabilityPlacement = "RV_WinPanel_GaugeMultiplyReward";

  // Told the effective interactable state on each change.
  std::function<void(bool)> onInteractableChangeAction;
  std::function<void()> onUnlockAnimationFinishedAction;
  // What the button does.
  engine::ui::CallbackList<> onClick;

  // --- scene data
  engine::Ref<PushButtonSkin> m_skin;
  ButtonType m_buttonType = ButtonType::Standard;
  engine::Ref<engine::ui::RectTransform> m_bounceOnlyRect;
  bool m_useTitleText = false;
  std::string m_configTitleString;
  bool m_useCounterText = false;
  CurrencyAssetRef m_counterCurrencyAsset;
  bool m_useBounceOnUpdateValue = false;
  bool m_useParticleOnUpdateValue = true;
  float m_minAmountToBurstUpdate = 3.0f;
  glm::vec3 m_burstPunchScale{0.2f};
  float m_burstDuration = 0.4f;
  bool m_useEndLoopBurst = false;
  glm::vec3 m_loopTweenScale{1.0f, 1.2f, 1.0f};
  float m_loopDuration = 0.1f;
  std::string m_configCounterString;
  bool m_useTitleIcon = false;
  bool playPSOnClick = false;
  bool hasScrollShine = false;
  bool hasBlinkShine = false;
  bool m_isLoopBouncing = false;
  bool m_bounceOnClick = true;
  bool m_repeatOnHold = false;
  float m_holdDelay = 0.5f;
  float m_holdFrequency = 0.1f;
  bool m_adButton = false;
  float m_pressScaleDuration = 0.07f;
  glm::vec3 m_pressedScale{0.85f};
  glm::vec3 m_clickBounceScale{1.1f};
  bool m_isInteractable = true;

  // --- clicks
  // Runs the handlers without the click effects (no sound, analytics, haptic or bounce).
  void InvokeOnClick() { onClick.Invoke(); }
  void ResetOnClick() { onClick.RemoveAllListeners(); }

  // --- state
  // Read: the platform flag. Write: the wanted state, then UpdateInteractableState(false).
  bool isInteractable() const { return interactable(); }
  void SetIsInteractable(bool interactable);
  bool AdButton() const { return m_adButton; }
  void SetAdButton(bool adButton);
  bool isLoopBouncing() const { return m_isLoopBouncing; }
  void SetIsLoopBouncing(bool looping);
  bool ForceBlackVeilInvisible() const { return m_forceBlackVeilInvisible; }
  void SetForceBlackVeilInvisible(bool force);
  // Writing the type re-colours the button with the type's preset.
  void SetButtonType(ButtonType type);
  void UpdateColor();
  void SetCurrencyAsset(CurrencyAssetRef asset);
  bool isHolding() const { return m_isHolding; }
  bool isAdAvailable() const { return m_isAdAvailable; }

  // Effective state = m_isInteractable and (not an ad button, or a video available); written to
  // the platform flag when it differs (or when forced), then the change step runs.
  void UpdateInteractableState(bool force = false);
  void UpdateIsAdAvailable();

  // --- skin pass-throughs
  PushButtonSkin* Skin() const { return m_skin.get(); }
  engine::ui::RectTransform* rectTransform() const;
  std::string TitleText() const;
  void SetTitleText(const std::string& text);
  std::string ValueText() const;
  void SetValueText(const std::string& text);
  void SetTitleTextColor(const glm::vec4& color);
  void SetValueTextColor(const glm::vec4& color);
  void SetTitleIcon(const engine::ui::Sprite* picture);
  void SetTitleIconColor(const glm::vec4& color);
  void SetTitleIconOutline(const engine::ui::Sprite* picture);
  void SetTitleIconOutlineColor(const glm::vec4& color);
  void SetAllGraphicsActive(bool active);
  void Fade(float fadeValue, float time);
  void LaunchUnlockAnimation();
  void SetUseLoopParticleSystem(bool use);
  void ShowNotification(const std::string& notificationTxt);
  void HideNotification();
  void SetSelected(bool active);
  void SetEquipped(bool equipped);

  // --- counter
  float CounterValue() const { return m_counter.value.final; }
  // The value on screen now (moves while a count runs).
  float ShownCounterValue() const { return m_counter.value.value; }
  bool isCounting() const { return m_counter.value.routine.IsRunning(); }
  void SetCounterValueInstant(float value, const std::string& prefix = "", bool useEngineeringNotation = true,
                              const std::string& stringFormat = "0");
  // Changes up to m_minAmountToBurstUpdate apply at once (with a burst when bouncing); larger
  // ones count linearly from the value shown now over `time` (−1: the configured gain or loss
  // time).
  void UpdateCounterValue(float newCurrency, const std::string& prefix = "", float time = -1.0f,
                          bool useEngineeringNotation = true, const std::string& stringFormat = "0");
  void BurstFx(bool withPS);
  void StartLoopTweenAndPS(bool withPS);

  // --- flying payout: shows `value` at once, then flies it (as a whole number) of the skin's
  // currency from the counter's icon into the currency bar, each landing share credited to the
  // wallet as it lands. The no-argument form pays the counter's value.
  void SpawnFlyingCurrencyToUI();
  void SpawnFlyingCurrencyToUI(float value);
  // Where the payouts fly: (currency name, whole amount, start screen point). The scene's
  // flying-currency pool connects it; without one a payout is credited at once.
  using FlyingPayout = std::function<void(const std::string& type, uint64_t amount, glm::vec2 startScreenPos)>;
  static void SetFlyingPayout(FlyingPayout payout) { s_flyingPayout = std::move(payout); }
  // "1.23K" style text of a value (or the value with `stringFormat`), after `prefix`.
  static std::string CounterText(float value, const std::string& prefix, bool useEngineeringNotation,
                                 const std::string& stringFormat);

  // --- authoring: stretch the skin over the button and make (or reuse) the transparent
  // "Hitbox" child, last among the children.
  engine::Node* SetupHitbox();

  void OnPointerDown(engine::ui::PointerEventData& event) override;
  void OnPointerUp(engine::ui::PointerEventData& event) override;
  void OnPointerClick(engine::ui::PointerEventData& event) override;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnClickCB();
  void OnInteractableChange(bool interactable, bool force = false);
  void OnRewardedVideoAvailabilityChange(bool available);
  void StartHolding();
  void StopHolding() { m_isHolding = false; }
  void ResetAllCounterEffects();
  void ShowCounterText(float value);
  engine::Routine CountCR(float duration);
  engine::Sequence BounceOnlyRect(bool squash, bool overshoot);

  bool m_isAdAvailable = false;
  bool m_isHolding = false;
  bool m_isClicked = false;
  float m_holdTimer = 0.0f;
  float m_holdFrequencyTimer = 0.0f;
  bool m_forceBlackVeilInvisible = false;

  struct Running {
    engine::Sequence bounceOnlySequenceOnPointer;
    engine::Sequence bounceOnlySequenceOnClick;
    engine::Subscription adAvailability;
  };
  engine::ui::Transient<Running> m_running;

  struct Counter {
    engine::Tween textLoopTween, iconLoopTween, burstTextTween, burstIconTween;
    float start = 0.0f, inc = 0.0f, final = 0.0f, value = 0.0f;
    float t = 99.0f;  // time into the count; 99 when no count runs
    float timer = 0.0f;
    std::string prefix;
    bool engineering = true;
    std::string format = "0";
    engine::RoutineHandle routine;
  };
  engine::ui::Transient<Counter> m_counter;

  static inline FlyingPayout s_flyingPayout;
};

}  // namespace Tolvek
