/*
 * Moves the win panel's bar by one level's share and keeps the percent text, the glow and the
 * saved fill in step with it. SetInstantInitValue comes first: it reads the saved fill and sets
 * the target that AnimateGauge's coroutine then fills to. The coroutine waits out the fill, stores
 * the result and requests a save, and raises the finish event as its last act. The tweens are kept
 * in m_running, so that a new run or a disable can kill the ones still going.
 */
#include "ui/meta/item_unlock_gauge.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_services.h"

#include <algorithm>
#include <cmath>

namespace Tolvek {
namespace {

// The bar is drawn up to its end, whatever the fill.
float BarWidth(float progression) { return std::clamp(progression, 0.0f, 1.0f) * 100.0f; }

}  // namespace

// The clamp keeps a fill of 1.25 at "100%". Halves go to the even neighbour: 0.125 gives 12.5 and
// "12%", 0.375 gives 37.5 and "38%".
std::string ItemUnlockGauge::PercentText(float progression) {
  const float percent = std::clamp(progression, 0.0f, 1.0f) * 100.0f;
  return std::to_string(static_cast<int>(std::nearbyint(percent))) + "%";
}

void ItemUnlockGauge::ShowFill(float progression) {
  // A fill of 0.25 makes the bar 25 units wide, so the bar's full width is 100 units. The height
  // is read back and kept.
  if (auto* bar = m_gaugeRectTfm.get()) bar->SetSizeDelta({BarWidth(progression), bar->sizeDelta().y});
  if (auto* text = m_completionPercentTxt.get()) text->SetText(PercentText(progression));
}

void ItemUnlockGauge::SetGlowAlpha(float alpha) {
  if (auto* glow = m_innerGaugeRawImg.get()) {
    glm::vec4 color = glow->color();
    color.a = alpha;
    glow->SetColor(color);
  }
}

void ItemUnlockGauge::ShowCompleted(bool completed) {
  for (auto& element : m_notCompleteGOArray) {
    if (element) element->SetActive(!completed);
  }
  for (auto& element : m_completedGOArray) {
    if (element) element->SetActive(completed);
  }
}

void ItemUnlockGauge::SetInstantInitValue(const engine::ui::Sprite* previewSprite) {
  if (auto* preview = m_perviewImg.get(); preview && previewSprite) preview->SetSprite(*previewSprite);
  // A glow tween left from an earlier run would overwrite the zero alpha set next.
  m_running.value.glow.Kill();
  SetGlowAlpha(0.0f);
  ShowCompleted(false);
  // A gauge of zero or fewer levels would never fill (or fill backwards): one win fills it.
  const int32_t levels = std::max(UIServices::Config().meta.levelCountToUnlockBonus, 1);
  // With 4 levels a step is 0.25, so a saved fill of 0.5 gets a target of 0.75. A configured 0
  // counts as 1 level, and the step is the whole gauge.
  m_gaugeInc = 1.0f / static_cast<float>(levels);
  m_currentProgression = UIServices::Datas().levelGiftProgression();
  m_targetProgression = m_currentProgression + m_gaugeInc;
  ShowFill(m_currentProgression);
}

void ItemUnlockGauge::AnimateGauge() {
  // Stopping the earlier run first keeps two coroutines from both storing a fill and raising the
  // event. The target stays the same, since only SetInstantInitValue sets it.
  m_routine.value.Stop();
  m_routine.value = StartCoroutine(AnimateGaugeCR());
}

engine::Routine ItemUnlockGauge::AnimateGaugeCR() {
  Running& running = m_running.value;
  running.glow.Kill();
  if (auto* glow = m_innerGaugeRawImg.get()) {
    running.glow = engine::tween::To([glow] { return glow->color().a; },
                                     [this](float alpha) { SetGlowAlpha(alpha); }, 1.0f, 0.2f)
                       .SetTarget(this);
  }
  running.bar.Kill();
  if (auto* bar = m_gaugeRectTfm.get()) {
    // The bar starts from the width it has now and ends at the clamped target, so a target of 1.25
    // still stops at 100.
    running.bar = engine::tween::To([bar] { return bar->sizeDelta().x; },
                                    [bar](float width) { bar->SetSizeDelta({width, bar->sizeDelta().y}); },
                                    BarWidth(m_targetProgression), m_gaugeTimer)
                      .SetTarget(this);
  }
  running.value.Kill();
  // The number has its own tween because the bar's width is clamped and m_currentProgression is
  // not.
  running.value = engine::tween::To([this] { return m_currentProgression; },
                                    [this](float value) {
                                      m_currentProgression = value;
                                      if (auto* text = m_completionPercentTxt.get()) text->SetText(PercentText(value));
                                    },
                                    m_targetProgression, m_gaugeTimer)
                      .SetTarget(this);
  // The wait lasts as long as the bar and number tweens started above.
  co_await engine::WaitForSeconds{m_gaugeTimer};
  // The fill is the float sum, whatever the animation's last step showed.
  m_currentProgression = m_targetProgression;
  ShowFill(m_currentProgression);

  running.glow.Kill();
  if (auto* glow = m_innerGaugeRawImg.get()) {
    running.glow = engine::tween::To([glow] { return glow->color().a; },
                                     [this](float alpha) { SetGlowAlpha(alpha); }, 0.0f, 0.5f)
                       .SetTarget(this);
  }
  GameDatas& datas = UIServices::Datas();
  // With steps of 0.25, a saved 0.75 reaches 1.0 and takes the completion path below; 0.5 reaches
  // 0.75 and stays in this branch. The fill is stored before the pause, so stopping the routine
  // during the pause doesn't lose it.
  if (m_currentProgression < 1.0f) {
    datas.SetLevelGiftProgression(m_targetProgression);
    UIServices::RequestSave();
    co_await engine::WaitForSeconds{0.5f};
    onAnimationFinishAction.Raise(false);
    co_return;
  }
  // Whatever lies above 1 is dropped: a fill of 1.25 restarts at 0, not at 0.25.
  datas.SetLevelGiftProgression(0.0f);
  // The full gauge gives the item it showed.
  if (const UnlockableContent* reward = m_rewardContent.get()) {
    datas.UnlockContent(reward->unlockableContentType, reward->index, 0);
  }
  UIServices::RequestSave();
  co_await engine::WaitForSeconds{0.2f};

  ShowCompleted(true);
  if (auto* parent = m_parentRectTfm.get()) {
    running.punch.Kill(true);
    running.punch = engine::tween::PunchScale(&parent->node(), glm::vec3(0.12f), 0.5f, 0, 0.3f);
  }
  if (auto* particles = m_completePS.get()) {
    particles->Stop(true, true);
    particles->Play();
  }
  co_await engine::WaitForSeconds{1.0f};
  onAnimationFinishAction.Raise(true);
}

// The tween callbacks hold raw pointers to the bar and the glow, so they are killed when the
// component is disabled.
void ItemUnlockGauge::OnDisable() {
  Running& running = m_running.value;
  running.glow.Kill();
  running.bar.Kill();
  running.value.Kill();
  running.punch.Kill(true);
}

void ItemUnlockGauge::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_parentRectTfm);
  map.Remap(m_gaugeRectTfm);
  map.Remap(m_innerGaugeRawImg);
  map.Remap(m_completionPercentTxt);
  map.Remap(m_perviewImg);
  for (auto& element : m_notCompleteGOArray) map.Remap(element);
  for (auto& element : m_completedGOArray) map.Remap(element);
  map.Remap(m_completePS);
}

}  // namespace Tolvek
