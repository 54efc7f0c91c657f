// Steps every running tween once per frame, in the Runtime's Tweens phase (after timed sequences,
// before the late hooks). Create one next to the Runtime and keep it for the Runtime's life; it is
// then the class-wide `TweenManager::instance()` that the creation functions of tween.h use.
// Destroying it drops its tweens without calling their callbacks. Main thread only.
#pragma once

#include "platform/scene/frame_stage.h"
#include "platform/scene/object.h"
#include "platform/tween/ease.h"

#include <memory>
#include <vector>

namespace engine {

class Runtime;

namespace tween_detail {
class TweenCore;
}

class TweenManager final : public FrameStage {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The live manager, or nullptr.
  static TweenManager* instance();

  // Ease given to new tweens that do not choose one (sequences play linearly).
  Ease defaultEase = Ease::OutQuad;

  // Kills every tween whose target is `target`, and stops the tweens of that target placed inside
  // running sequences (the sequences go on). With `complete`, each first jumps to its end values
  // and runs OnComplete. Tweens created by those callbacks are left alone. Returns the count.
  int KillTweensOf(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  // True when a live tween (nested ones included) animates `target`.
  bool IsTweening(const Object* target) const;
  // Tweens stepped by this manager (top level, not killed).
  size_t activeCount() const;

  // One frame: game-time tweens advance by `gameSeconds`, real-time ones by `realSeconds`.
  void Step(float gameSeconds, float realSeconds);
  void RunStage(FramePhase phase, Runtime& runtime, float deltaSeconds) override;

  // Used by the creation functions.
  void Add(std::shared_ptr<tween_detail::TweenCore> tween);

 private:
  void Compact();

  Runtime& m_runtime;
  std::vector<std::shared_ptr<tween_detail::TweenCore>> m_tweens;
  int m_busy = 0;  // inside Step or a bulk kill: the list must not shrink
};

}  // namespace engine
