// The bubble under a currency counter that shows what was just won ("+250"). It slides in, stays
// for `m_visibleTimer` seconds, then fades out and switches its node off. Gains that arrive
// while it is up add to the same bubble and restart its timer; a gain that arrives while it is
// fading brings it back at full opacity.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>

namespace Tolvek {

class CurrencyCounterGain : public engine::ComponentBase<CurrencyCounterGain> {
 public:
  // --- scene data
  engine::Ref<engine::ui::RectTransform> m_rectTfm;
  engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
  glm::vec2 m_hideOffset{0.0f, 40.0f};  // hidden position = shown position + offset
  float m_showDuration = 0.5f;
  float m_hideDuration = 1.0f;
  engine::Ease m_showEase = engine::Ease::OutQuad;
  engine::Ref<engine::ui::Text> m_gainTMP;
  engine::Ref<engine::ui::RectTransform> m_bubbleRect;
  engine::Ref<engine::ui::RectTransform> m_spikeRect;  // the bubble's pointer
  glm::vec2 m_spikeHiddenPos{0.0f};
  glm::vec2 m_spikeFinalPos{0.0f};
  float m_punchScale = 0.15f;
  float m_visibleTimer = 2.5f;

  void UpdateGain(int64_t gainValue);
  // The bubble is up (shown or fading).
  bool IsVisible() const { return m_state.value.hideRoutine.IsRunning(); }
  int64_t currentGain() const { return m_state.value.m_currentGain; }
  float currentTimer() const { return m_state.value.m_currentTimer; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDisable() override;

 private:
  struct State {
    std::array<glm::vec2, 2> m_posesArray{};  // hidden, shown
    bool posesRecorded = false;
    int64_t m_currentGain = 0;
    float m_currentTimer = 0.0f;
    engine::RoutineHandle hideRoutine;
    engine::Tween moveTween, fadeTween, spikeTween, punchTween;
  };
  void RecordPoses();
  void SetAlpha(float alpha);
  float Alpha() const;
  engine::Routine HideCR();

  engine::ui::Transient<State> m_state;
};

}  // namespace Tolvek
