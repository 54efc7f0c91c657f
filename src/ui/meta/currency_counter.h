// A balance on screen: a currency icon and a number that counts up or down to each new value
// with scale pulses and particles, optionally with the gain bubble under it. Changes of at most
// `m_minAmountToBurstUpdate` are shown at once with a burst; larger ones count over
// `m_updateDuration` (or the interface setting `defaultCounterGainTimer`; losses over
// `defaultCounterLooseTimer`). Any new update, instant set, burst, shake or disabling ends a
// running count where it stands, and the next one starts from the value shown.
//
// Shown and hidden in one of two ways: growing into its column (`m_useLootApparition`: height,
// then opacity), or moving by `m_hiddenOffset` and/or fading. Main thread only.
#pragma once

#include "config/currency_asset.h"
#include "platform/canvas/callback_list.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/image.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/render/particle_system.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

class CurrencyCounterGain;
class CurrencyDisplay;

class CurrencyCounter : public engine::ComponentBase<CurrencyCounter> {
 public:
  // --- scene data (construction defaults as the game's counters are authored)
  engine::Ref<engine::ui::RectTransform> rectTransform;  // the part that moves when shown / hidden
  engine::Ref<engine::ui::LayoutElement> m_layoutElement;
  float m_minAmountToBurstUpdate = 3.0f;
  bool forceBurstUpdate = false;
  float m_updateDuration = -1.0f;  // -1: the interface setting defaultCounterGainTimer
  engine::Ref<engine::Node> m_iconRect;
  engine::Ref<engine::ui::Image> m_currencyIcon;
  engine::Ref<engine::ui::Image> m_currencyOutlineIcon;
  bool m_useOutline = false;
  // Optional: the icon as a full currency display (outline, badge, shadows).
  engine::Ref<CurrencyDisplay> m_currencyDisplay;
  std::vector<engine::Ref<engine::ui::Text>> m_counterTextArray;
  std::string m_textPrefix;
  std::string m_textSuffix;
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  float m_animationDuration = 0.5f;
  bool m_useLootApparition = false;
  bool m_useMove = false;
  glm::vec2 m_hiddenOffset{0.0f};
  engine::Ease m_moveEase = engine::Ease::OutQuad;
  bool m_useFade = false;
  bool m_useDynamicWidthOffset = false;
  bool m_useEndLoopBurst = false;
  engine::Ref<CurrencyCounterGain> m_gainDisplay;
  bool useGainDisplay = false;
  engine::Ref<engine::ParticleSystem> m_burstParticleSystem;
  glm::vec3 m_burstPunchScale{0.2f, 0.2f, 0.2f};
  float m_burstDuration = 0.4f;
  engine::Ref<engine::ParticleSystem> m_loopParticleSystem;
  glm::vec3 m_loopTweenScale{1.0f, 1.2f, 1.0f};
  float m_loopDuration = 0.1f;
  engine::Ref<engine::Node> m_shakeParent;
  float m_shakeForceX = 20.0f;
  // Shape of the shake over its duration, as a share of the force (out, back and forth, home).
  engine::AnimationCurve m_shakeCurveX{{{0.0f, 0.0f}, {0.1f, 1.0f}, {0.3f, -0.8f}, {0.5f, 0.5f},
                                       {0.7f, -0.3f}, {0.85f, 0.1f}, {1.0f, 0.0f}}};
  float m_shakeDuration = 1.0f;
  glm::vec4 m_initColor{1.0f};
  glm::vec4 m_shakeTextColor{1.0f, 0.0f, 0.0f, 1.0f};

  // --- events
  engine::ui::CallbackList<bool> onSetVisible;  // every SetVisible
  engine::ui::CallbackList<> onUpdateFinished;  // end of a count

  // --- operations
  void SetType(const CurrencyAsset& currencyAsset);
  void SetVisible(bool visible, bool instant);
  void Fade(bool visible);
  void SetCurrencyInstant(uint64_t currency, const std::string& prefix = "", const std::string& suffix = "",
                          bool useEngineeringNotation = true, const std::string& stringFormat = "0");
  // Counts to a balance (engineering notation). `time` -1: the counter's duration.
  void UpdateDisplay(uint64_t newCurrency, const std::string& prefix = "", const std::string& suffix = "",
                     float time = -1.0f, const std::string& stringFormat = "0");
  // Counts to a plain number (no engineering notation; an empty format writes it as it is).
  void UpdateDisplay(float newCurrency, const std::string& prefix = "", const std::string& suffix = "",
                     float time = -1.0f, const std::string& stringFormat = "");
  void BurstFx(bool withPS);
  void StartLoopTweenAndPS(bool withPS);
  void ShakeFx();
  void ResetAll();
  void ResetToHiddenPos();

  // --- properties
  std::string CounterText() const;
  glm::vec4 TextColor() const;
  void SetTextColor(const glm::vec4& color);
  bool UseGainDisplay() const { return m_gainDisplay && useGainDisplay; }
  const std::array<glm::vec2, 2>& AnchorPosArray();  // hidden, shown
  bool isVisible() const { return m_state.value.isVisible; }
  bool isCounting() const { return m_state.value.m_t < kIdle; }
  // The value on screen now, and the one a running count goes to.
  double currentCurrency() const { return m_state.value.m_currentCurrency; }
  double finalCurrency() const { return m_state.value.m_currencyFinal; }
  // Length of the running (or last) count.
  float countDuration() const { return m_state.value.m_timer; }

  void RemapReferences(const engine::CloneMap& map) override;

  // Text of a number as the counters write it.
  static std::string FormatNumber(double value, bool useEngineeringNotation, const std::string& stringFormat);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  static constexpr float kIdle = 99.0f;
  struct State {
    std::array<glm::vec2, 2> m_anchorPosesArray{};  // hidden, shown
    bool posesRecorded = false;
    double m_currencyStart = 0.0;
    double m_currencyInc = 0.0;
    double m_currencyFinal = 0.0;
    double m_currentCurrency = 0.0;
    float m_t = kIdle;
    float m_timer = 0.0f;
    float m_startSize = 0.0f;
    bool startSizeRecorded = false;
    bool isVisible = false;
    std::string prefix, suffix, format = "0";
    bool engineering = true;
    engine::RoutineHandle countRoutine;
    engine::Tween burstIconTween, burstTextTween, loopIconTween, loopTextTween, shakeMoveTween, shakeColorTween;
    engine::Sequence appearance;
    engine::Tween moveTween, fadeTween;
  };
  void UpdateDisplayCore(double newCurrency, const std::string& prefix, const std::string& suffix, float time,
                         bool useEngineeringNotation, const std::string& stringFormat);
  void ApplyTextToCounterText(double value, const std::string& prefix, const std::string& suffix,
                              bool useEngineeringNotation, const std::string& stringFormat);
  void ShowValue(double value);
  engine::Routine CountCR();
  void RecordStartSize();
  float Height() const;
  void SetHeight(float height);
  float Alpha() const;
  void SetAlpha(float alpha);
  engine::Node* FirstTextNode() const;
  engine::Node* IconNode() const;

  engine::ui::Transient<State> m_state;
};

}  // namespace Tolvek
