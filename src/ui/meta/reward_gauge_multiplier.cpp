/*
 * Sweeps a cursor back and forth over reward zones and keeps currentMultiplier at the value of the
 * zone beneath it, until a press stops the sweep. The base class works out whether the reward can
 * be pressed and swaps the veil for the moving cursor; the line and arc classes supply the
 * movement and the zone lookup. StartCursorLoop begins a coroutine that waits for the button,
 * resets the cursor and sets up endless tweens, with UpdateZone reading the cursor's place.
 * StopLoopOnClick freezes that place and settles the multiplier. Tweens and the loop handle live
 * in m_running, where each is killed before it is replaced.
 */
#include "ui/meta/reward_gauge_multiplier.h"

#include "config/game_config.h"
#include "data/game_datas.h"
#include "platform/scene/node.h"
#include "ui/framework/ui_services.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Tolvek {
namespace {

float SweepDuration() {
  // This is the time of one crossing, so with the fallback of 0.9 the cursor is back at its start
  // after 1.8.
  return UIServices::IsSet() && UIServices::Get().config ? UIServices::Config().ui.gaugeMultiplierRVLoopDuration : 0.9f;
}

// Tests the button's own active flag, so a hidden parent does not count as hidden here.
bool Shown(const engine::Ref<PushButton>& button) { return button && button->node().activeSelf(); }

glm::quat EulerDegrees(const glm::vec3& euler) { return glm::quat(glm::radians(euler)); }

}  // namespace

// --- base

void RewardGaugeMultiplier::RemapReferences(const engine::CloneMap& map) {
  // A reference added to the base has to go through the map here as well. The line and arc gauges
  // call this first and then remap their own.
  map.Remap(m_RV_PushBtn);
  map.Remap(m_Fake_RVPushBtn);
  for (auto& node : m_activeGOArray) map.Remap(node);
  for (auto& node : m_blackVeilGOArray) map.Remap(node);
}

bool RewardGaugeMultiplier::RewardPushBtnActiveisInteractable() const {
  // An enabled fake that has not been used yet makes the reward available whatever the buttons
  // say. After that a shown real button decides before a shown fake one, and with neither shown
  // the answer is false, which keeps CursorLoopCR waiting.
  if (UIServices::IsSet() && UIServices::Get().config && UIServices::Get().datas &&
      !UIServices::Datas().fakeRVclaimMultiplierUsed() && UIServices::Config().application.enableFakeRV) {
    return true;
  }
  if (Shown(m_RV_PushBtn)) return m_RV_PushBtn->isInteractable();
  if (Shown(m_Fake_RVPushBtn)) return m_Fake_RVPushBtn->isInteractable();
  return false;
}

void RewardGaugeMultiplier::SetForceBlackVeilInvisible(bool force) {
  m_forceBlackVeilInvisible = force;
  if (Shown(m_RV_PushBtn)) m_RV_PushBtn->SetForceBlackVeilInvisible(force);
  if (Shown(m_Fake_RVPushBtn)) m_Fake_RVPushBtn->SetForceBlackVeilInvisible(force);
  // Both calls pass force = true to get past the m_forceBlackVeilInvisible test in the handler.
  // Without a shown real button the gauge is displayed as usable; the fake button's state is not
  // asked.
  if (force || !Shown(m_RV_PushBtn)) {
    OnRVMultiplyInteractableChange(true, true);
  } else {
    OnRVMultiplyInteractableChange(m_RV_PushBtn->isInteractable(), true);
  }
}

// Veils and active nodes are always set to opposite states, and null entries are skipped.
// Switching off pauses the sweep but leaves m_isLooping alone, so the sweep can go on from the
// same place.
void RewardGaugeMultiplier::SetActiveGOArray(bool btnIsInteractable) {
  SetCursorMovement(btnIsInteractable);
  for (auto& veil : m_blackVeilGOArray) {
    if (veil) veil->SetActive(!btnIsInteractable);
  }
  for (auto& active : m_activeGOArray) {
    if (active) active->SetActive(btnIsInteractable);
  }
}

void RewardGaugeMultiplier::ToogleBlackVeil() {
  // The first veil stands for the whole state. With no veil to look at, the gauge counts as
  // unveiled and the call switches it off.
  const bool veiled = !m_blackVeilGOArray.empty() && m_blackVeilGOArray.front() && m_blackVeilGOArray.front()->activeSelf();
  SetActiveGOArray(veiled);
}

// --- line

int LineRewardGaugeMultiplier::ZoneIndex(const std::vector<float>& steps, float x) {
  // Counts the edges at or left of x, so a cursor exactly on an edge belongs to the zone on its
  // right. With steps -246, -82, 82, 246, x = -390 gives 0, -82 gives 2 and 300 gives 4.
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [x](float step) { return step <= x; }));
}

void LineRewardGaugeMultiplier::RemapReferences(const engine::CloneMap& map) {
  RewardGaugeMultiplier::RemapReferences(map);
  map.Remap(m_cursorRectTfm);
  for (auto& label : m_multiplierTextRectArray) map.Remap(label);
}

// The cursor's laid-out x becomes the start of the sweep and its mirror image the end, for example
// -390 and 390. The cursor must therefore be assigned and placed before this runs.
void LineRewardGaugeMultiplier::Awake() {
  const float x0 = m_cursorRectTfm ? m_cursorRectTfm->anchoredPosition().x : 0.0f;
  m_cursorXPoses = {x0, -x0};
  m_running.value.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
}

// While alreadyClicked is true SetCursorMovement does not resume the sweep; enabling the gauge
// lifts that.
void LineRewardGaugeMultiplier::OnEnable() { alreadyClicked = false; }

// Pauses without putting the cursor back. Enabling does not restart the loop, so StartCursorLoop
// has to be called again.
void LineRewardGaugeMultiplier::OnDisable() {
  m_isLooping = false;
  m_running.value.xTween.Pause();
}

void LineRewardGaugeMultiplier::OnDestroy() {
  Running& running = m_running.value;
  running.xTween.Kill();
  running.cursorScaleTween.Kill();
  for (auto& tween : running.txtBounceTweenArray) tween.Kill();
}

float LineRewardGaugeMultiplier::cursorX() const {
  return m_cursorRectTfm ? m_cursorRectTfm->anchoredPosition().x : 0.0f;
}

void LineRewardGaugeMultiplier::StopLabels() {
  Running& running = m_running.value;
  // Resized here and not just in Awake, because labels may have been added since, and the loop
  // indexes both arrays together.
  running.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
  for (size_t i = 0; i < m_multiplierTextRectArray.size(); ++i) {
    running.txtBounceTweenArray[i].Kill();
    if (auto* label = m_multiplierTextRectArray[i].get()) label->node().SetLocalScale(glm::vec3(1.0f));
  }
}

void LineRewardGaugeMultiplier::ResetCursor() {
  Running& running = m_running.value;
  m_isLooping = false;
  running.loop.Stop();
  // Killed before the position and scale are written, since a live tween would overwrite them on
  // its next update.
  running.xTween.Kill();
  running.cursorScaleTween.Kill();
  if (auto* cursor = m_cursorRectTfm.get()) {
    cursor->SetAnchoredPosition({m_cursorXPoses[0], cursor->anchoredPosition().y});
    cursor->node().SetLocalScale(glm::vec3(1.0f));
  }
  StopLabels();
  // No zone yet: the sweep's first frame takes the one under the cursor.
  m_currentIndex = -1;
}

void LineRewardGaugeMultiplier::StartCursorLoop() {
  // A second call ends the earlier loop, so two loops do not drive the same cursor.
  m_running.value.loop.Stop();
  m_running.value.loop = StartCoroutine(CursorLoopCR());
}

engine::Routine LineRewardGaugeMultiplier::CursorLoopCR() {
  while (!RewardPushBtnActiveisInteractable()) co_await engine::NextFrame{};
  ResetCursor();
  if (auto* cursor = m_cursorRectTfm.get()) {
    // The tween can outlive the cursor, so its getter and setter hold a Ref and test it on each
    // call.
    engine::Ref<engine::ui::RectTransform> ref(cursor);
    // The linear ease makes the time over a zone proportional to its width: from -390 to 390 in
    // 0.9, a zone of 164 lasts about 0.19.
    m_running.value.xTween =
        engine::tween::To([ref] { return ref ? ref->anchoredPosition().x : 0.0f; },
                          [ref](float x) {
                            if (ref) ref->SetAnchoredPosition({x, ref->anchoredPosition().y});
                          },
                          m_cursorXPoses[1], SweepDuration())
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetTarget(this);
  }
  // Set after ResetCursor, which clears it. PauseLoop and OnDisable end the loop below through
  // this flag.
  m_isLooping = true;
  while (m_isLooping) {
    UpdateZone();
    co_await engine::NextFrame{};
  }
}

void LineRewardGaugeMultiplier::ScaleLabel(int index, float scale, float duration) {
  if (index < 0 || index >= static_cast<int>(m_multiplierTextRectArray.size())) return;
  auto* label = m_multiplierTextRectArray[index].get();
  if (!label) return;
  auto& tweens = m_running.value.txtBounceTweenArray;
  tweens.resize(m_multiplierTextRectArray.size());
  // The old tween of this label goes first, otherwise growing and shrinking would both write its
  // scale when the cursor turns back quickly.
  tweens[index].Kill();
  tweens[index] = engine::tween::Scale(&label->node(), scale, duration);
}

// Acts just when the zone changes. When x goes from 81 to 82 over the default bar, the index goes
// from 2 to 3: label 2 shrinks to 1, label 3 grows to 1.5 and currentMultiplier drops from 5 to 3.
// The action is invoked last, so a listener reads the new multiplier.
void LineRewardGaugeMultiplier::UpdateZone() {
  const int index = ZoneIndex(m_xPosStepValuesArray, cursorX());
  if (index == m_currentIndex) return;
  if (m_currentIndex >= 0) ScaleLabel(m_currentIndex, 1.0f, 0.1f);
  ScaleLabel(index, 1.5f, 0.1f);
  m_currentIndex = index;
  if (index < static_cast<int>(m_multiplierValueArray.size())) currentMultiplier = m_multiplierValueArray[index];
  onMultiplierUpdateAction.Invoke();
}

void LineRewardGaugeMultiplier::PauseLoop() {
  m_isLooping = false;
  m_running.value.xTween.Pause();
}

void LineRewardGaugeMultiplier::StopLoopOnClick() {
  // The sweep has to stand still before the zone is read, or the cursor could move on from the
  // zone that pays.
  PauseLoop();
  // The sweep may have moved the cursor since this frame's zone check (a slow frame): the press
  // pays the zone the player sees the cursor on.
  UpdateZone();
  Running& running = m_running.value;
  if (auto* cursor = m_cursorRectTfm.get()) {
    running.cursorScaleTween.Kill();
    // A punch swings around the scale it starts from, so a cut-off one must be undone first or the
    // cursor would settle at the wrong size.
    cursor->node().SetLocalScale(glm::vec3(1.0f));
    running.cursorScaleTween = engine::tween::PunchScale(&cursor->node(), glm::vec3(0.2f), 0.4f, 2, 0.4f);
  }
  if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_multiplierTextRectArray.size())) {
    if (auto* label = m_multiplierTextRectArray[m_currentIndex].get()) {
      running.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
      // UpdateZone may just have started growing this label. That tween is dropped, and the
      // winning label rests at 1.3 once the punch fades.
      running.txtBounceTweenArray[m_currentIndex].Kill();
      label->node().SetLocalScale(glm::vec3(1.3f));
      running.txtBounceTweenArray[m_currentIndex] = engine::tween::PunchScale(&label->node(), glm::vec3(0.25f), 0.7f, 4, 0.5f);
    }
  }
}

void LineRewardGaugeMultiplier::SetCursorMovement(bool btnIsInteractable) {
  if (!btnIsInteractable) {
    // Only the tween is paused, so the cursor continues from where it stood. After a press,
    // lifting the veil does not set it moving again.
    m_running.value.xTween.Pause();
  } else if (!alreadyClicked) {
    m_running.value.xTween.Play();
  }
}

void LineRewardGaugeMultiplier::OnRVMultiplyInteractableChange(bool btnIsInteractable, bool force) {
  if (btnIsInteractable) {
    SetActiveGOArray(true);
    return;
  }
  // Only veiling can be suppressed; unveiling has already returned above. `force` lets
  // SetForceBlackVeilInvisible apply a real state despite the flag.
  if (m_forceBlackVeilInvisible && !force) return;
  SetActiveGOArray(false);
  StopLabels();
}

// --- arc

int ArcRewardGaugeMultiplier::ZoneIndex(const std::vector<float>& steps, float ratio) {
  // The comparison is strict, unlike the line gauge's: a ratio equal to a step stays in the lower
  // zone. With steps 0.2 and 0.5, a ratio of 0.5 gives 1.
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [ratio](float step) { return step < ratio; }));
}

void ArcRewardGaugeMultiplier::RemapReferences(const engine::CloneMap& map) {
  RewardGaugeMultiplier::RemapReferences(map);
  map.Remap(m_cursorRectTfm);
  for (auto& label : m_multiplierTextRectArray) map.Remap(label);
  map.Remap(m_blackVeilGO);
}

void ArcRewardGaugeMultiplier::Awake() {
  // The end tilt mirrors the start around z, and the offset is twice the start x; UpdateZone
  // divides by it.
  m_endRot = {m_startRot.x, m_startRot.y, -m_startRot.z};
  m_totalXOffset = 2.0f * m_xLocalPoses.x;
  m_running.value.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
}

void ArcRewardGaugeMultiplier::OnEnable() { alreadyClicked = false; }

void ArcRewardGaugeMultiplier::OnDisable() {
  m_isLooping = false;
  ForEachSweep(&engine::Tween::Pause);
}

void ArcRewardGaugeMultiplier::OnDestroy() {
  Running& running = m_running.value;
  for (auto* tween : {&running.xTween, &running.yTween, &running.rotTween, &running.cursorScaleTween}) tween->Kill();
  for (auto& tween : running.txtBounceTweenArray) tween.Kill();
}

// Position and tilt run on three tweens that have to pause and resume together, or the cursor
// would leave its arc.
void ArcRewardGaugeMultiplier::ForEachSweep(void (engine::Tween::*step)()) {
  Running& running = m_running.value;
  (running.xTween.*step)();
  (running.yTween.*step)();
  (running.rotTween.*step)();
}

void ArcRewardGaugeMultiplier::StopLabels() {
  Running& running = m_running.value;
  running.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
  for (size_t i = 0; i < m_multiplierTextRectArray.size(); ++i) {
    running.txtBounceTweenArray[i].Kill();
    if (auto* label = m_multiplierTextRectArray[i].get()) label->node().SetLocalScale(glm::vec3(1.0f));
  }
}

void ArcRewardGaugeMultiplier::ResetCursor() {
  Running& running = m_running.value;
  m_isLooping = false;
  running.loop.Stop();
  // As in the line gauge, the tweens must be gone before place, tilt and scale are written.
  for (auto* tween : {&running.xTween, &running.yTween, &running.rotTween, &running.cursorScaleTween}) tween->Kill();
  if (auto* cursor = m_cursorRectTfm.get()) {
    cursor->SetAnchoredPosition({m_xLocalPoses.x, m_yLocalPoses.x});
    cursor->node().SetLocalRotation(EulerDegrees(m_startRot));
    cursor->node().SetLocalScale(glm::vec3(1.0f));
  }
  m_currentRatio = 0.0f;
  StopLabels();
  m_currentIndex = -1;
}

void ArcRewardGaugeMultiplier::StartCursorLoop() {
  m_running.value.loop.Stop();
  m_running.value.loop = StartCoroutine(CursorLoopCR());
}

engine::Routine ArcRewardGaugeMultiplier::CursorLoopCR() {
  while (!RewardPushBtnActiveisInteractable()) co_await engine::NextFrame{};
  ResetCursor();
  if (auto* cursor = m_cursorRectTfm.get()) {
    const float duration = SweepDuration();
    engine::Ref<engine::ui::RectTransform> ref(cursor);
    Running& running = m_running.value;
    // The x and y tweens each write one coordinate and read back the other, so the two can share
    // one position.
    running.xTween = engine::tween::To([ref] { return ref ? ref->anchoredPosition().x : 0.0f; },
                                       [ref](float x) {
                                         if (ref) ref->SetAnchoredPosition({x, ref->anchoredPosition().y});
                                       },
                                       m_xLocalPoses.y, duration)
                         .SetEase(engine::Ease::Linear)
                         .SetLoops(-1, engine::LoopType::Yoyo)
                         .SetTarget(this);
    // Half the duration makes y go out and back during one crossing. With 0.9, y reaches its far
    // value at 0.45, when x is halfway, and is back at 0.9.
    running.yTween = engine::tween::To([ref] { return ref ? ref->anchoredPosition().y : 0.0f; },
                                       [ref](float y) {
                                         if (ref) ref->SetAnchoredPosition({ref->anchoredPosition().x, y});
                                       },
                                       m_yLocalPoses.y, duration * 0.5f)
                         .SetEase(m_yAnimationCurve)
                         .SetLoops(-1, engine::LoopType::Yoyo)
                         .SetTarget(this);
    // Takes as long as the x tween, so the full tilt is reached at the end of the crossing.
    running.rotTween = engine::tween::LocalRotate(&cursor->node(), EulerDegrees(m_endRot), duration)
                           .SetEase(engine::Ease::Linear)
                           .SetLoops(-1, engine::LoopType::Yoyo);
  }
  m_isLooping = true;
  while (m_isLooping) {
    UpdateZone();
    co_await engine::NextFrame{};
  }
}

void ArcRewardGaugeMultiplier::UpdateZone() {
  const float x = m_cursorRectTfm ? m_cursorRectTfm->anchoredPosition().x : 0.0f;
  // The ratio falls from 1 at the start to 0 at the mirrored place. With a start x of -300 the
  // total is -600: x = -300 gives -600 / -600 = 1, x = 0 gives 0.5 and x = 300 gives 0. Zone 0
  // thus lies at the far end of the sweep.
  m_currentXOffset = x + m_xLocalPoses.x;
  // A start x of 0 would divide by zero, so the ratio is then held at 0.
  m_currentRatio = m_totalXOffset != 0.0f ? m_currentXOffset / m_totalXOffset : 0.0f;
  const int index = ZoneIndex(m_ratioStepValuesArray, m_currentRatio);
  if (index == m_currentIndex) return;
  m_currentIndex = index;
  if (index < static_cast<int>(m_multiplierValueArray.size())) currentMultiplier = m_multiplierValueArray[index];
  if (index < static_cast<int>(m_multiplierTextRectArray.size())) {
    if (auto* label = m_multiplierTextRectArray[index].get()) {
      auto& tweens = m_running.value.txtBounceTweenArray;
      tweens.resize(m_multiplierTextRectArray.size());
      // Only the label being entered is punched, from scale 1; the one left behind finishes its
      // own punch.
      tweens[index].Kill();
      label->node().SetLocalScale(glm::vec3(1.0f));
      tweens[index] = engine::tween::PunchScale(&label->node(), glm::vec3(0.2f), 0.3f, 2, 0.4f);
    }
  }
  onMultiplierUpdateAction.Invoke();
}

void ArcRewardGaugeMultiplier::PauseLoop() {
  m_isLooping = false;
  ForEachSweep(&engine::Tween::Pause);
}

void ArcRewardGaugeMultiplier::StopLoopOnClick() {
  PauseLoop();
  // The sweep may have moved the cursor since this frame's zone check (a slow frame): the press
  // pays the zone the player sees the cursor on.
  UpdateZone();
  Running& running = m_running.value;
  if (auto* cursor = m_cursorRectTfm.get()) {
    running.cursorScaleTween.Kill();
    cursor->node().SetLocalScale(glm::vec3(1.0f));
    running.cursorScaleTween = engine::tween::PunchScale(&cursor->node(), glm::vec3(0.2f), 0.4f, 2, 0.4f);
  }
  if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_multiplierTextRectArray.size())) {
    if (auto* label = m_multiplierTextRectArray[m_currentIndex].get()) {
      running.txtBounceTweenArray.resize(m_multiplierTextRectArray.size());
      running.txtBounceTweenArray[m_currentIndex].Kill();
      // The label is punched from scale 1 and so returns to normal size, where the line gauge
      // leaves it at 1.3.
      label->node().SetLocalScale(glm::vec3(1.0f));
      running.txtBounceTweenArray[m_currentIndex] = engine::tween::PunchScale(&label->node(), glm::vec3(0.2f), 0.4f, 2, 0.4f);
    }
  }
}

void ArcRewardGaugeMultiplier::SetCursorMovement(bool btnIsInteractable) {
  if (!btnIsInteractable) {
    ForEachSweep(&engine::Tween::Pause);
  } else if (!alreadyClicked) {
    ForEachSweep(&engine::Tween::Play);
  }
}

void ArcRewardGaugeMultiplier::OnRVMultiplyInteractableChange(bool btnIsInteractable, bool force) {
  if (btnIsInteractable) {
    SetActiveGOArray(true);
    return;
  }
  // Same rule as for the line gauge: the flag blocks veiling unless `force` is set, and never
  // blocks unveiling.
  if (m_forceBlackVeilInvisible && !force) return;
  SetActiveGOArray(false);
  StopLabels();
}

}  // namespace Tolvek
