// Value tweening: animate a float, a 2-/3-D vector, a rotation or a colour from its current value
// to an end value over a duration, with an ease, a delay, loops and callbacks; sequences that
// place tweens and callbacks on a timeline; and punches (a decaying oscillation around the start).
//
//   m_moveTween.Kill();
//   m_moveTween = engine::tween::LocalMove(node, {0, 2, 0}, 0.5f)
//                     .SetEase(engine::Ease::OutQuad)
//                     .OnComplete([this] { OnShown(); });
//
// Rules a caller keeps:
//   - Tweens run in the frame's Tweens phase, driven by the live `TweenManager` (create one next to
//     the Runtime); a tween is stepped first in the frame after it was created (or in the same
//     frame when created before the Tweens phase) and captures its start value on that first step.
//   - `Tween` and `Sequence` are handles: copy them freely, keep them in fields. An empty, killed
//     or finished handle accepts every call and does nothing, so "kill before restarting" is safe.
//   - A tween with a target (`SetTarget`, set for you by the node helpers) dies with it: once the
//     target is destroyed the tween is dropped without calling any of its callbacks (they usually
//     belong to the target). Getters and setters are never called after that.
//   - Finished tweens are killed (OnComplete, then OnKill) unless `SetAutoKill(false)`.
//   - A tween placed in a sequence belongs to it: control the sequence, not the tween.
//   - Callbacks may create, kill or complete tweens (this one included). Main thread only.
#pragma once

#include "platform/scene/object.h"
#include "platform/tween/ease.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>

namespace engine {

class Node;

namespace tween_detail {
class TweenCore;
class SequenceCore;
}  // namespace tween_detail

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop plays backwards
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::TweenCore> core) : m_core(std::move(core)) {}

  // --- settings (chainable; set them before the tween's first step)
  Tween& SetEase(Ease ease, float overshoot = kDefaultBackOvershoot);
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetEase(EaseFunction ease);
  // `loops` = -1 loops forever. A sequence plays a nested endless tween once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds before the tween starts; played once, not on every loop.
  Tween& SetDelay(float seconds);
  // Real (unscaled) time instead of game time: keeps running while the time scale is 0.
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // The object the tween animates: the tween dies with it and `KillTweensOf` finds it.
  Tween& SetTarget(Object* target);
  Tween& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value (a rotation is applied after the start).
  // Value tweens only; call it before `From`.
  Tween& SetRelative(bool relative = true);
  // Turns the tween around: jumps at once to the given end value and animates back to the value
  // the target has now. Value tweens only.
  Tween& From();

  Tween& OnStart(std::function<void()> callback);         // first step, after the delay
  Tween& OnUpdate(std::function<void()> callback);        // every step that moved it
  Tween& OnStepComplete(std::function<void()> callback);  // end of every loop
  Tween& OnComplete(std::function<void()> callback);      // end of the last loop
  Tween& OnKill(std::function<void()> callback);          // when killed (also by auto-kill)

  // --- control
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start values (delay included unless asked otherwise), then plays.
  void Restart(bool includeDelay = true);
  // Back to the start values, paused.
  void Rewind(bool includeDelay = true);
  // Jumps to the end values and completes (OnComplete). An endless tween ends the loop it is in.
  // `withCallbacks`: also run the callbacks placed inside a sequence on the way.
  void Complete(bool withCallbacks = false);
  // Stops the tween for good (OnKill); with `complete`, first jumps to the end as `Complete` does.
  void Kill(bool complete = false);

  // --- state
  bool IsActive() const;  // created and not killed
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsNested() const;
  // Seconds played (delay excluded), across loops.
  float Elapsed() const;
  // One loop, or all loops (infinity when endless).
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }

  const std::shared_ptr<tween_detail::TweenCore>& core() const { return m_core; }

 protected:
  std::shared_ptr<tween_detail::TweenCore> m_core;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, delay, ease, callbacks).
// Nested tweens capture their start values when the timeline first reaches them, so "scale to
// 1.1, then scale to 1" starts the second step from 1.1. A nested tween's delay shifts its place.
// Build the sequence before its first step; it refuses changes afterwards.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<tween_detail::SequenceCore> core);

  // At the current end.
  Sequence& Append(const Tween& tween);
  // At the start time of the item added last.
  Sequence& Join(const Tween& tween);
  // At `atTime` seconds from the start.
  Sequence& Insert(float atTime, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  // Chainable settings, typed for sequences (see Tween). A sequence's ease defaults to Linear.
  Sequence& SetEase(Ease ease, float overshoot = kDefaultBackOvershoot) { Tween::SetEase(ease, overshoot); return *this; }
  Sequence& SetEase(const AnimationCurve& curve) { Tween::SetEase(curve); return *this; }
  Sequence& SetEase(EaseFunction ease) { Tween::SetEase(std::move(ease)); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetIgnoreTimeScale(bool ignore = true) { Tween::SetIgnoreTimeScale(ignore); return *this; }
  Sequence& SetTarget(Object* target) { Tween::SetTarget(target); return *this; }
  Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
  Sequence& OnStart(std::function<void()> callback) { Tween::OnStart(std::move(callback)); return *this; }
  Sequence& OnUpdate(std::function<void()> callback) { Tween::OnUpdate(std::move(callback)); return *this; }
  Sequence& OnStepComplete(std::function<void()> callback) { Tween::OnStepComplete(std::move(callback)); return *this; }
  Sequence& OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return *this; }
  Sequence& OnKill(std::function<void()> callback) { Tween::OnKill(std::move(callback)); return *this; }

 private:
  tween_detail::SequenceCore* sequence() const;
};

// Creation. Each returns a handle on a tween registered with the live TweenManager (without one,
// an error is logged and the tween never runs).
namespace tween {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue, float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue, float duration);
// Colours are rgba vectors.
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue, float duration);
// Rotations take the shortest way (spherical interpolation).
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat endValue, float duration);

// A decaying oscillation around the start value, back to it at the end: first out to
// start + `punch`, then swinging back and forth (`elasticity` 0..1 scales the back swings) with
// `vibrato` swings per second, each smaller than the last. The ease shapes every swing.
Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch,
            float duration, int vibrato = 10, float elasticity = 1.0f);

Sequence NewSequence();
// Calls `callback` after `delay` seconds (a tween with nothing to animate).
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

// Node shortcuts; each sets the node as the tween's target.
Tween Move(Node* node, glm::vec3 worldPosition, float duration);
Tween LocalMove(Node* node, glm::vec3 localPosition, float duration);
Tween LocalMoveX(Node* node, float x, float duration);
Tween LocalMoveY(Node* node, float y, float duration);
Tween LocalMoveZ(Node* node, float z, float duration);
Tween Scale(Node* node, glm::vec3 localScale, float duration);
Tween Scale(Node* node, float uniformScale, float duration);
Tween Rotate(Node* node, glm::quat worldRotation, float duration);
Tween LocalRotate(Node* node, glm::quat localRotation, float duration);
// Turns by Euler angles (degrees) from wherever the node is, also by more than half a turn.
Tween LocalRotateBy(Node* node, glm::vec3 eulerDegrees, float duration);
Tween PunchScale(Node* node, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchPosition(Node* node, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// `punch` in Euler degrees, applied after the start rotation.
Tween PunchRotation(Node* node, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Kills every tween whose target is `target` (see TweenManager::KillTweensOf). Returns the count.
int KillTweensOf(const Object* target, bool complete = false);

}  // namespace tween
}  // namespace engine
