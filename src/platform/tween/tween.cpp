/*
 * Implements the chainable Tween and Sequence handles and the functions that create tweens. A
 * handle holds a shared core, and its settings and controls act on that core; on an empty handle
 * they do nothing. Creation builds a core, registers it and returns the handle, so further
 * settings are applied to a tween that is already registered. The node helpers supply getters and
 * setters to To or to the punch tweens, then set the node as target so that KillTweensOf can
 * address them as a group.
 */
#include "platform/tween/tween.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_manager.h"

#include <cmath>

namespace engine {

using tween_detail::Callback;
using tween_detail::TweenCore;

namespace {

// An empty function becomes a null Callback, so passing one to an On... setter clears the callback
// set before.
Callback MakeCallback(std::function<void()> callback) {
  if (!callback) return nullptr;
  return std::make_shared<const std::function<void()>>(std::move(callback));
}

// Control of a nested tween goes through its sequence.
bool Controllable(const std::shared_ptr<TweenCore>& core, const char* operation) {
  // Empty and killed tweens are refused silently, because handles may outlive their tween; only a
  // nested one logs a warning.
  if (!core || core->killed) return false;
  if (core->nested) {
    log::Warning("{} ignored: a tween inside a sequence is controlled through its sequence", operation);
    return false;
  }
  return true;
}

}  // namespace

// --- settings

Tween& Tween::SetEase(Ease ease, float overshoot) { return SetEase(EaseFunction(ease, overshoot)); }

Tween& Tween::SetEase(const AnimationCurve& curve) { return SetEase(EaseFunction(curve)); }

// The other SetEase overloads end here. The last call wins, replacing a curve or function set
// earlier.
Tween& Tween::SetEase(EaseFunction ease) {
  if (m_core) m_core->ease = std::move(ease);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!m_core) return *this;
  if (m_core->nested) {
    log::Warning("SetLoops ignored: the tween is already placed in a sequence");
    return *this;
  }
  // Every negative count is stored as -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
  m_core->loops = loops < 0 ? -1 : std::max(1, loops);
  m_core->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!m_core) return *this;
  if (m_core->nested) {
    log::Warning("SetDelay ignored: the tween is already placed in a sequence");
    return *this;
  }
  // A negative delay counts as none.
  m_core->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (m_core) m_core->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (m_core) {
    // The two fields are written together so that both refer to the same object.
    m_core->target = target;
    m_core->targetId = target;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (m_core) m_core->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // The core decides whether the setting applies and returns false when it does not, which is
  // reported here without stopping the chain.
  if (m_core && !m_core->SetRelative(relative)) log::Warning("SetRelative only applies to value tweens");
  return *this;
}

Tween& Tween::From() {
  if (m_core && !m_core->ApplyFrom()) log::Warning("From only applies to value tweens");
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (m_core) m_core->onStart = MakeCallback(std::move(callback));
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (m_core) m_core->onUpdate = MakeCallback(std::move(callback));
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (m_core) m_core->onStepComplete = MakeCallback(std::move(callback));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (m_core) m_core->onComplete = MakeCallback(std::move(callback));
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  if (m_core) m_core->onKill = MakeCallback(std::move(callback));
  return *this;
}

// --- control

void Tween::Play() {
  // A completed tween is not resumed by Play; Restart rewinds it first.
  if (Controllable(m_core, "Play") && !m_core->complete) m_core->playing = true;
}

void Tween::Pause() {
  if (Controllable(m_core, "Pause")) m_core->playing = false;
}

void Tween::TogglePause() {
  // Goes through Pause and Play, so their checks and warnings apply. On a completed tween
  // IsPlaying is false and Play then changes nothing.
  if (IsPlaying()) {
    Pause();
  } else {
    Play();
  }
}

void Tween::Restart(bool includeDelay) {
  if (!Controllable(m_core, "Restart")) return;
  m_core->Rewind(includeDelay);
  // `killed` is tested again because the state may have changed during Rewind; a dead tween must
  // not be marked as playing.
  if (!m_core->killed) m_core->playing = true;
}

void Tween::Rewind(bool includeDelay) {
  if (Controllable(m_core, "Rewind")) m_core->Rewind(includeDelay);
}

void Tween::Complete(bool withCallbacks) {
  if (Controllable(m_core, "Complete")) m_core->Complete(withCallbacks);
}

void Tween::Kill(bool complete) {
  // A second Kill has no effect, as Controllable refuses a tween that is already killed.
  if (Controllable(m_core, "Kill")) m_core->Kill(complete);
}

// --- state

bool Tween::IsActive() const { return m_core && !m_core->killed; }
// The `playing` flag alone is not enough: a killed or completed tween does not count as playing
// even if the flag is still set.
bool Tween::IsPlaying() const { return IsActive() && m_core->playing && !m_core->complete; }
// Does not look at `killed`, so it can still be true after IsActive has turned false.
bool Tween::IsComplete() const { return m_core && m_core->complete; }
bool Tween::IsNested() const { return m_core && m_core->nested; }
float Tween::Elapsed() const { return m_core ? static_cast<float>(m_core->position()) : 0.0f; }
float Tween::Duration(bool includeLoops) const {
  if (!m_core) return 0.0f;
  // Without loops this is the core's plain duration; with them the core works out the full length.
  return static_cast<float>(includeLoops ? m_core->FullDuration() : m_core->duration);
}
int Tween::CompletedLoops() const { return m_core ? m_core->completedLoops : 0; }

// --- sequence

Sequence::Sequence(std::shared_ptr<tween_detail::SequenceCore> core) : Tween(std::move(core)) {}

tween_detail::SequenceCore* Sequence::sequence() const {
  // The unchecked cast relies on the constructor, which accepts only a SequenceCore. An empty
  // handle gives null, which the building methods test for.
  return static_cast<tween_detail::SequenceCore*>(m_core.get());
}

Sequence& Sequence::Append(const Tween& tween) {
  // The current duration is the start time for the new tween: in a sequence 2 seconds long it is
  // placed at 2. The order of Append calls therefore decides the timing.
  if (auto* s = sequence()) s->Place(s->duration, tween.core());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // Starts at the time of the last placement rather than at the end, so the tween runs alongside
  // the one before it.
  if (auto* s = sequence()) s->Place(s->lastPlacedAt(), tween.core());
  return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  if (auto* s = sequence()) s->Place(atTime, tween.core());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // Lengthens the sequence without placing anything: 2 seconds plus an interval of 0.5 extends it
  // to 2.5. A negative interval adds nothing, so it cannot shorten the sequence.
  if (auto* s = sequence()) s->Extend(s->duration + std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Placed at the end as it stands now; tweens appended later do not move the callback.
  if (auto* s = sequence()) s->PlaceCallback(s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (auto* s = sequence()) s->PlaceCallback(atTime, std::move(callback));
  return *this;
}

// --- creation

namespace tween {
namespace {

// Common path of the To overloads. The duration is set before Register so that the core is
// registered with its final length; a negative one becomes 0.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
  auto core = std::make_shared<tween_detail::ValueTweener<T>>(std::move(getter), std::move(setter), endValue);
  core->duration = std::max(0.0f, duration);
  tween_detail::Register(core);
  return Tween(core);
}

// Used by Punch and PunchRotation, whose cores differ only in how they were constructed.
Tween MakePunch(std::shared_ptr<tween_detail::PunchTweener> core, float duration) {
  core->duration = std::max(0.0f, duration);
  tween_detail::Register(core);
  return Tween(core);
}

}  // namespace

// The overloads differ only in value type. A std::function accepts only callables that match its
// signature, so the getter and setter lambdas select the overload.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue, float duration) {
  return MakeValueTween<glm::vec2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue, float duration) {
  return MakeValueTween<glm::vec3>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue, float duration) {
  return MakeValueTween<glm::vec4>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat endValue, float duration) {
  return MakeValueTween<glm::quat>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch, float duration,
            int vibrato, float elasticity) {
  // The path is built for a fixed length, so it gets the same clamped duration that MakePunch sets
  // on the core.
  auto path = tween_detail::PunchPath::Build(punch, std::max(0.0f, duration), vibrato, elasticity);
  return MakePunch(std::make_shared<tween_detail::PunchTweener>(std::move(getter), std::move(setter), std::move(path)),
                   duration);
}

Sequence NewSequence() {
  // The sequence is registered while still empty; the caller fills it through the returned handle.
  auto core = std::make_shared<tween_detail::SequenceCore>();
  tween_detail::Register(core);
  return Sequence(core);
}

// The waiting is done by the tween's delay and the callback is its completion, so a delayed call
// can be paused or killed like any other tween. The ease is set outright because an empty tween
// has no value to shape.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto core = std::make_shared<tween_detail::EmptyTweener>();
  core->ease = EaseFunction(Ease::Linear);
  tween_detail::Register(core);
  Tween handle(core);
  handle.SetDelay(delay).SetIgnoreTimeScale(ignoreTimeScale).OnComplete(std::move(callback));
  return handle;
}

// The lambdas hold a plain pointer, which does not keep the node alive, and dereference it without
// a test, so `node` must not be null. The same holds for the other node helpers.
Tween Move(Node* node, glm::vec3 worldPosition, float duration) {
  return To([node] { return node->position(); }, [node](glm::vec3 v) { node->SetPosition(v); }, worldPosition,
            duration)
      .SetTarget(node);
}

Tween LocalMove(Node* node, glm::vec3 localPosition, float duration) {
  return To([node] { return node->localPosition(); }, [node](glm::vec3 v) { node->SetLocalPosition(v); },
            localPosition, duration)
      .SetTarget(node);
}

namespace {
// Each write reads the current position again and replaces one component, so tweens on different
// axes of one node can run together without undoing each other.
Tween LocalMoveAxis(Node* node, int axis, float value, float duration) {
  return To([node, axis] { return node->localPosition()[axis]; },
            [node, axis](float v) {
              glm::vec3 p = node->localPosition();
              p[axis] = v;
              node->SetLocalPosition(p);
            },
            value, duration)
      .SetTarget(node);
}
}  // namespace

Tween LocalMoveX(Node* node, float x, float duration) { return LocalMoveAxis(node, 0, x, duration); }
Tween LocalMoveY(Node* node, float y, float duration) { return LocalMoveAxis(node, 1, y, duration); }
Tween LocalMoveZ(Node* node, float z, float duration) { return LocalMoveAxis(node, 2, z, duration); }

Tween Scale(Node* node, glm::vec3 localScale, float duration) {
  return To([node] { return node->localScale(); }, [node](glm::vec3 v) { node->SetLocalScale(v); }, localScale,
            duration)
      .SetTarget(node);
}

// A uniform scale of 2 becomes the target (2, 2, 2).
Tween Scale(Node* node, float uniformScale, float duration) { return Scale(node, glm::vec3(uniformScale), duration); }

// Works on the world rotation, while LocalRotate works relative to the parent.
Tween Rotate(Node* node, glm::quat worldRotation, float duration) {
  return To([node] { return node->rotation(); }, [node](glm::quat q) { node->SetRotation(q); }, worldRotation,
            duration)
      .SetTarget(node);
}

Tween LocalRotate(Node* node, glm::quat localRotation, float duration) {
  return To([node] { return node->localRotation(); }, [node](glm::quat q) { node->SetLocalRotation(q); },
            localRotation, duration)
      .SetTarget(node);
}

// Tweens the angles from zero and applies them to the recorded rotation, instead of blending two
// quaternions. Whole turns survive this way: 360 degrees passes through 180 and ends where it
// began, whereas as a quaternion target it would be the same orientation as the start. The turn is
// multiplied on the right, so it is about the node's own axes.
Tween LocalRotateBy(Node* node, glm::vec3 eulerDegrees, float duration) {
  // The getter runs once, when the tween starts: it records the rotation to turn from.
  auto base = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
  return To(
             [node, base] {
               *base = node->localRotation();
               // Zero is the start value because the tweened quantity is the angle turned so far,
               // not the node's rotation.
               return glm::vec3(0.0f);
             },
             [node, base](glm::vec3 degrees) { node->SetLocalRotation(*base * glm::quat(glm::radians(degrees))); },
             eulerDegrees, duration)
      .SetTarget(node);
}

// The getter and setter use the local scale, so the punch is measured in the parent's space.
Tween PunchScale(Node* node, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch([node] { return node->localScale(); }, [node](glm::vec3 v) { node->SetLocalScale(v); }, punch,
               duration, vibrato, elasticity)
      .SetTarget(node);
}

Tween PunchPosition(Node* node, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch([node] { return node->localPosition(); }, [node](glm::vec3 v) { node->SetLocalPosition(v); }, punch,
               duration, vibrato, elasticity)
      .SetTarget(node);
}

Tween PunchRotation(Node* node, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  auto path = tween_detail::PunchPath::Build(punch, std::max(0.0f, duration), vibrato, elasticity);
  // Punch takes vec3 accessors, but a rotation is read and written as a quaternion, so the core is
  // built here directly. Naming the RotationGetter and RotationSetter types picks the matching
  // constructor.
  auto core = std::make_shared<tween_detail::PunchTweener>(
      tween_detail::PunchTweener::RotationGetter([node] { return node->localRotation(); }),
      tween_detail::PunchTweener::RotationSetter([node](glm::quat q) { node->SetLocalRotation(q); }), std::move(path));
  return MakePunch(core, duration).SetTarget(node);
}

int KillTweensOf(const Object* target, bool complete) {
  TweenManager* manager = TweenManager::instance();
  // Without a live manager nothing is killed and the count is 0, so this can be called during
  // startup or shutdown.
  return manager ? manager->KillTweensOf(target, complete) : 0;
}

}  // namespace tween
}  // namespace engine
