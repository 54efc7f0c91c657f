// The reward multiplier gauge of the win panel: a cursor sweeps back and forth over zones, each
// labelled with a whole-number multiplier; pressing a multiply button stops it and the zone under
// it gives `currentMultiplier`. The win panel decides when it starts, stops and what it pays.
//
//   RewardGaugeMultiplier      the contract and the veil / active-look switching; sweeps nothing.
//   LineRewardGaugeMultiplier  the cursor slides from its authored x to the mirrored x; a cursor
//                              exactly on a step position is in the upper zone.
//   ArcRewardGaugeMultiplier   the cursor follows an arc (rising and falling once per crossing)
//                              and tilts; a ratio exactly on a step is in the lower zone.
//
// The sweep lasts the interface setting `gaugeMultiplierRVLoopDuration` per crossing. The
// multiplier (and `onMultiplierUpdateAction`) changes only when the zone does; the first frame of
// a sweep always takes the zone under the cursor. After a press `alreadyClicked` keeps the cursor
// still until the gauge is enabled again. Each multiplier list has one entry more than its step
// list. Main thread only.
#pragma once

#include "platform/canvas/callback_list.h"
#include "platform/canvas/rect_transform.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/tween.h"
#include "ui/framework/push_button.h"

#include <array>
#include <vector>

namespace Tolvek {

class RewardGaugeMultiplier : public engine::Component {
 public:
  engine::ui::CallbackList<> onMultiplierUpdateAction;

  // --- scene data
  engine::Ref<PushButton> m_RV_PushBtn;       // multiplies after a rewarded video
  engine::Ref<PushButton> m_Fake_RVPushBtn;   // multiplies once for free
  std::vector<engine::Ref<engine::Node>> m_activeGOArray;     // shown while usable
  std::vector<engine::Ref<engine::Node>> m_blackVeilGOArray;  // shown while not usable

  int currentMultiplier = 1;
  bool alreadyClicked = false;

  virtual void ResetCursor() {}
  virtual void StartCursorLoop() {}
  virtual void StopLoopOnClick() {}
  virtual void PauseLoop() {}
  virtual void OnRVMultiplyInteractableChange(bool btnIsInteractable, bool force) {
    (void)btnIsInteractable;
    (void)force;
  }
  virtual void SetCursorMovement(bool btnIsInteractable) { (void)btnIsInteractable; }

  // True while the free multiply is still to be used (and enabled); else the interactable state
  // of whichever multiply button is shown (the video one first); false with neither.
  bool RewardPushBtnActiveisInteractable() const;
  bool ForceBlackVeilInvisible() const { return m_forceBlackVeilInvisible; }
  void SetForceBlackVeilInvisible(bool force);
  void SetActiveGOArray(bool btnIsInteractable);
  void ToogleBlackVeil();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  bool m_forceBlackVeilInvisible = false;
};

class LineRewardGaugeMultiplier : public engine::ComponentBase<LineRewardGaugeMultiplier, RewardGaugeMultiplier> {
 public:
  // --- scene data
  engine::Ref<engine::ui::RectTransform> m_cursorRectTfm;
  std::vector<engine::Ref<engine::ui::RectTransform>> m_multiplierTextRectArray;  // one label per zone
  std::vector<float> m_xPosStepValuesArray;  // ascending x where the zones change
  std::vector<int> m_multiplierValueArray;   // one more than the steps

  // The zone of a cursor at `x`: the number of steps at or below it.
  static int ZoneIndex(const std::vector<float>& steps, float x);

  void ResetCursor() override;
  void StartCursorLoop() override;
  void StopLoopOnClick() override;
  void PauseLoop() override;
  void OnRVMultiplyInteractableChange(bool btnIsInteractable, bool force) override;
  void SetCursorMovement(bool btnIsInteractable) override;

  bool isLooping() const { return m_isLooping; }
  int currentIndex() const { return m_currentIndex; }
  float cursorX() const;
  // Start and end of the sweep (the authored x and its mirror).
  const std::array<float, 2>& cursorXPoses() const { return m_cursorXPoses; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine CursorLoopCR();
  void UpdateZone();
  void ScaleLabel(int index, float scale, float duration);
  void StopLabels();

  std::array<float, 2> m_cursorXPoses{0.0f, 0.0f};
  bool m_isLooping = false;
  int m_currentIndex = 0;
  struct Running {
    engine::Tween xTween, cursorScaleTween;
    std::vector<engine::Tween> txtBounceTweenArray;
    engine::RoutineHandle loop;
  };
  engine::ui::Transient<Running> m_running;
};

class ArcRewardGaugeMultiplier : public engine::ComponentBase<ArcRewardGaugeMultiplier, RewardGaugeMultiplier> {
 public:
  // --- scene data
  engine::Ref<engine::ui::RectTransform> m_cursorRectTfm;
  glm::vec3 m_startRot{0.0f, 0.0f, 30.0f};  // Euler degrees at the start of the sweep
  glm::vec2 m_xLocalPoses{-300.0f, 300.0f};  // start and end x
  glm::vec2 m_yLocalPoses{0.0f, 80.0f};      // low and high y of the arc
  engine::AnimationCurve m_yAnimationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  std::vector<engine::Ref<engine::ui::RectTransform>> m_multiplierTextRectArray;
  std::vector<float> m_ratioStepValuesArray;
  std::vector<int> m_multiplierValueArray;
  engine::Ref<engine::Node> m_blackVeilGO;

  // The zone of a sweep ratio: the number of steps strictly below it.
  static int ZoneIndex(const std::vector<float>& steps, float ratio);

  void ResetCursor() override;
  void StartCursorLoop() override;
  void StopLoopOnClick() override;
  void PauseLoop() override;
  void OnRVMultiplyInteractableChange(bool btnIsInteractable, bool force) override;
  void SetCursorMovement(bool btnIsInteractable) override;

  bool isLooping() const { return m_isLooping; }
  int currentIndex() const { return m_currentIndex; }
  float currentRatio() const { return m_currentRatio; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine CursorLoopCR();
  void UpdateZone();
  void StopLabels();
  void ForEachSweep(void (engine::Tween::*step)());

  glm::vec3 m_endRot{0.0f};
  float m_currentRatio = 0.0f;
  float m_currentXOffset = 0.0f;
  float m_totalXOffset = 0.0f;
  bool m_isLooping = false;
  int m_currentIndex = 0;
  struct Running {
    engine::Tween xTween, yTween, rotTween, cursorScaleTween;
    std::vector<engine::Tween> txtBounceTweenArray;
    engine::RoutineHandle loop;
  };
  engine::ui::Transient<Running> m_running;
};

}  // namespace Tolvek
