// The win panel's unlock gauge: a bar that fills one step per won level toward a cosmetic item,
// whose icon it previews. A step is 1 / `levelCountToUnlockBonus` (at least one level), added in
// 32-bit floats, so a gauge completes on the win whose addition first reaches 1. When full it
// unlocks the previewed item (`m_rewardContent`), stores 0 and shows its "completed" elements
// with a punch and particles; otherwise it stores the new fill. The fill lives in the player data
// (`levelGiftProgression`); the gauge keeps nothing between two win panels. A fill above 1 (a
// shorter gauge configured since) completes at once and the bar never draws past its end.
//
//   SetInstantInitValue(icon)  shows the saved fill at once and the "not complete" elements
//   AnimateGauge()             fills one step; raises onAnimationFinishAction(completed) at the end
// Main thread only.
#pragma once

#include "config/unlockable_content.h"
#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/events/event.h"
#include "platform/render/particle_system.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

#include <string>
#include <vector>

namespace Tolvek {

class ItemUnlockGauge : public engine::ComponentBase<ItemUnlockGauge> {
 public:
  // Raised once a fill's animation has ended: did the gauge complete?
  static inline engine::Event<bool> onAnimationFinishAction;

  // --- scene data
  float m_gaugeTimer = 1.0f;
  engine::Ref<engine::ui::RectTransform> m_parentRectTfm;  // punched on completion
  engine::Ref<engine::ui::RectTransform> m_gaugeRectTfm;   // the bar: its width is the fill in percent
  engine::Ref<engine::ui::Image> m_innerGaugeRawImg;       // the glow over the bar while it fills
  engine::Ref<engine::ui::Text> m_completionPercentTxt;
  engine::Ref<engine::ui::Image> m_perviewImg;
  std::vector<engine::Ref<engine::Node>> m_notCompleteGOArray;
  std::vector<engine::Ref<engine::Node>> m_completedGOArray;
  engine::Ref<engine::ParticleSystem> m_completePS;
  // The item the gauge leads to; unlocked when the gauge completes (none: nothing is unlocked).
  UnlockableContentRef m_rewardContent;

  void SetInstantInitValue(const engine::ui::Sprite* previewSprite);
  void AnimateGauge();

  float currentProgression() const { return m_currentProgression; }
  float targetProgression() const { return m_targetProgression; }
  float gaugeInc() const { return m_gaugeInc; }
  bool isAnimating() const { return m_routine.value.IsRunning(); }
  // "25%": the fill rounded to a whole percent (halves to even).
  static std::string PercentText(float progression);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDisable() override;

 private:
  engine::Routine AnimateGaugeCR();
  void ShowFill(float progression);
  void SetGlowAlpha(float alpha);
  void ShowCompleted(bool completed);

  float m_currentProgression = 0.0f;
  float m_targetProgression = 0.0f;
  float m_gaugeInc = 0.0f;
  engine::ui::Transient<engine::RoutineHandle> m_routine;
  struct Running {
    engine::Tween glow, bar, value, punch;
  };
  engine::ui::Transient<Running> m_running;
};

}  // namespace Tolvek
