/*
 * Holds the list of running tweens and advances it once per frame. Register settles a new tween's
 * ease and hands it to Add; RunStage then feeds Step with game and real seconds. Step and the bulk
 * kills walk the list by index up to a count taken at the start, so callbacks may append while
 * they run. Killed tweens are only flagged during a walk: m_busy counts the walks in progress, and
 * Compact erases when the outermost one ends.
 */
#include "platform/tween/tween_manager.h"

#include "platform/log/log.h"
#include "platform/scene/runtime.h"
#include "platform/tween/tween_core.h"

#include <algorithm>

namespace engine {
namespace {
TweenManager* g_manager = nullptr;
}  // namespace

TweenManager::TweenManager(Runtime& runtime) : m_runtime(runtime) {
  if (g_manager) log::Warning("A second TweenManager was created; new tweens now go to the newest one");
  g_manager = this;
  m_runtime.AddStage(FramePhase::Tweens, this);
}

TweenManager::~TweenManager() {
  m_runtime.RemoveStage(FramePhase::Tweens, this);
  // Their callbacks may point at objects that are already gone: drop quietly.
  for (auto& tween : m_tweens) tween->Discard();
  m_tweens.clear();
  // A newer manager may have taken the pointer over; destroying the older one must leave that in
  // place.
  if (g_manager == this) g_manager = nullptr;
}

TweenManager* TweenManager::instance() { return g_manager; }

void TweenManager::Add(std::shared_ptr<tween_detail::TweenCore> tween) {
  tween->registered = true;
  m_tweens.push_back(std::move(tween));
}

void TweenManager::RunStage(FramePhase, Runtime& runtime, float deltaSeconds) {
  Step(deltaSeconds, runtime.time().unscaledDeltaTime);
}

void TweenManager::Step(float gameSeconds, float realSeconds) {
  ++m_busy;
  // Tweens created by callbacks are appended and first step next frame; killed ones stay in the
  // list (flagged) until the compaction below.
  const size_t count = m_tweens.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<tween_detail::TweenCore> tween = m_tweens[i];  // the vector may grow meanwhile
    // A tween placed in a sequence after it was registered is still in the list until compaction;
    // stepping it here too would move it twice.
    if (tween->killed || tween->nested) continue;
    tween->Step(tween->ignoreTimeScale ? realSeconds : gameSeconds);
  }
  --m_busy;
  // If a callback calls KillAll during this loop, m_busy goes 1, 2, 1 and nothing is erased there,
  // so the indices up to count stay valid.
  if (m_busy == 0) Compact();
}

void TweenManager::Compact() {
  // This drops only the manager's reference: a nested tween lives on in the sequence that holds
  // it.
  std::erase_if(m_tweens, [](const auto& tween) { return tween->killed || tween->nested; });
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  ++m_busy;  // completion callbacks may call back in here: compact only at the outermost level
  int killed = 0;
  const size_t count = m_tweens.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<tween_detail::TweenCore> tween = m_tweens[i];
    if (tween->killed || tween->nested) continue;
    // The address alone is not enough, since a destroyed object's address can be reused; the live
    // target reference confirms the match.
    if (tween->targetId == target && tween->target) {
      tween->Kill(complete);
      ++killed;
      continue;
    }
    if (!tween->IsSequence()) continue;
    // Matches are gathered first and moved afterwards, so no setter runs while the sequence's
    // items are being visited. The raw pointers stay valid because the sequence owns its items and
    // `tween` holds the sequence.
    std::vector<tween_detail::TweenCore*> matches;
    tween->ForEachNested([&](tween_detail::TweenCore& nested) {
      if (!nested.killed && nested.targetId == target && nested.target) matches.push_back(&nested);
    });
    for (auto* nested : matches) {
      // Both callback flags are off and Discard calls nothing, so a nested tween reaches its end
      // values silently. The killed test is repeated because moving an earlier match can run code
      // that kills this one.
      if (complete && !nested->killed) nested->Goto(nested->FullDuration(), false, false);
      nested->Discard();
      ++killed;
    }
  }
  if (--m_busy == 0) Compact();
  return killed;
}

int TweenManager::KillAll(bool complete) {
  ++m_busy;
  int killed = 0;
  const size_t count = m_tweens.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<tween_detail::TweenCore> tween = m_tweens[i];
    if (tween->killed || tween->nested) continue;
    tween->Kill(complete);
    ++killed;
  }
  if (--m_busy == 0) Compact();
  return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (const auto& tween : m_tweens) {
    if (tween->killed || tween->nested) continue;
    if (tween->targetId == target && tween->target) return true;
    bool found = false;
    tween->ForEachNested([&](tween_detail::TweenCore& nested) {
      if (!nested.killed && nested.targetId == target && nested.target) found = true;
    });
    if (found) return true;
  }
  return false;
}

size_t TweenManager::activeCount() const {
  return static_cast<size_t>(
      std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

namespace tween_detail {

void Register(const std::shared_ptr<TweenCore>& core) {
  TweenManager* manager = TweenManager::instance();
  // Done before the manager check, so the ease is filled in even when the tween will not run.
  // Punches keep theirs unset to get their sine swings.
  if (core->ease.isUnset() && core->WantsDefaultEase()) {
    core->ease = EaseFunction(manager ? manager->defaultEase : Ease::OutQuad);
  }
  if (!manager) {
    log::Error("No TweenManager is live: create one next to the Runtime; this tween will not run");
    return;
  }
  manager->Add(core);
}

}  // namespace tween_detail
}  // namespace engine
