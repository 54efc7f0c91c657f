// Inside of the tween engine: the shared state behind `Tween` handles, the timeline arithmetic of
// delays and loops, and the sequence timeline. Engine code only (the manager and the creation
// functions); game code uses tween.h.
#pragma once

#include "platform/tween/tween.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine::tween_detail {

using Callback = std::shared_ptr<const std::function<void()>>;

class TweenCore {
 public:
  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // --- settings
  float delay = 0.0f;
  double duration = 0.0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  EaseFunction ease;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  Ref<Object> target;
  const Object* targetId = nullptr;  // identity for KillTweensOf; compare only while `target` lives
  Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // --- state
  bool started = false;   // start values captured
  bool playing = true;
  bool complete = false;
  bool killed = false;
  bool nested = false;    // owned by a sequence
  bool registered = false;  // stepped by a manager
  int completedLoops = 0;

  bool TargetLost() const { return targetId != nullptr && !target; }
  bool IsEndless() const { return loops < 0; }
  // Seconds of all loops (delay excluded); infinity when endless.
  double FullDuration() const;
  double position() const { return m_position; }
  double delayElapsed() const { return m_delayElapsed; }
  int CurrentLoop() const;

  // One frame of a tween stepped by the manager: delay, then playhead, callbacks, auto-kill.
  void Step(double seconds);
  // Moves the playhead (seconds after the delay, across loops). `ownCallbacks` runs this tween's
  // callbacks, `innerCallbacks` those placed inside it (sequences).
  void Goto(double newPosition, bool ownCallbacks, bool innerCallbacks);
  void Complete(bool withInnerCallbacks);
  void Kill(bool completeFirst);
  // Dropped without any callback (target destroyed, manager gone).
  void Discard() { killed = true; playing = false; }
  void Rewind(bool includeDelay);

  // Visits every tween nested below this one (sequences only).
  virtual void ForEachNested(const std::function<void(TweenCore&)>&) {}
  virtual bool IsSequence() const { return false; }
  // Value tweens override these two (SetRelative, From).
  virtual bool SetRelative(bool) { return false; }
  // False for tweens that have their own shape when no ease is chosen (punches).
  virtual bool WantsDefaultEase() const { return true; }
  bool rendered() const { return m_rendered; }
  virtual bool ApplyFrom() { return false; }

 protected:
  // Captures start values; called once, on the first move of the playhead.
  virtual void Startup() = 0;
  // Shows the loop-local time `to` (0..duration, already reversed on backward yoyo loops),
  // coming from `from`. `passStart`: nothing was shown yet in this pass, so items placed exactly
  // at `from` count as reached.
  virtual void Render(double from, double to, bool passStart, bool innerCallbacks) = 0;

  unsigned moves() const { return m_moves; }
  static void Call(const Callback& callback) {
    if (callback) (*callback)();
  }

 private:
  double LoopLocal(double position, int& loop) const;
  double Directed(int loop, double local) const;

  double m_position = 0.0;
  double m_delayElapsed = 0.0;
  double m_endlessStop = -1.0;  // when completing an endless tween: where it stops
  bool m_rendered = false;      // something was shown in the current pass
  unsigned m_moves = 0;         // bumped by every Goto/Rewind: lets a caller see re-entrant moves
};

// Interpolation of the supported value types.
template <class T>
struct ValueOps {
  static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
  static T Add(const T& a, const T& b) { return a + b; }
};
template <>
struct ValueOps<glm::quat> {
  static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
  static glm::quat Add(const glm::quat& start, const glm::quat& offset) { return start * offset; }
};

template <class T>
class ValueTweener final : public TweenCore {
 public:
  ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T endValue)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endInput(endValue) {}

  bool SetRelative(bool relative) override {
    m_relative = relative;
    return true;
  }
  bool ApplyFrom() override {
    if (started || m_fromApplied || TargetLost()) return true;
    const T current = m_getter();
    m_start = m_relative ? ValueOps<T>::Add(current, m_endInput) : m_endInput;
    m_end = current;
    m_fromApplied = true;
    m_setter(m_start);
    return true;
  }

 protected:
  void Startup() override {
    if (m_fromApplied || TargetLost()) return;
    m_start = m_getter();
    m_end = m_relative ? ValueOps<T>::Add(m_start, m_endInput) : m_endInput;
  }
  void Render(double, double to, bool, bool) override {
    if (TargetLost()) return;
    const float t = duration > 0.0 ? static_cast<float>(to / duration) : 1.0f;
    m_setter(ValueOps<T>::Lerp(m_start, m_end, ease.Evaluate(t)));
  }

 private:
  std::function<T()> m_getter;
  std::function<void(T)> m_setter;
  T m_endInput;
  T m_start{};
  T m_end{};
  bool m_relative = false;
  bool m_fromApplied = false;
};

// The swing points of a punch, as offsets from the start, with the time each swing ends.
struct PunchPath {
  std::vector<glm::vec3> points;  // points.back() is zero
  std::vector<double> ends;       // seconds from the start; ends.back() == duration
  static PunchPath Build(glm::vec3 punch, float duration, int vibrato, float elasticity);
  // Without an ease each swing follows a sine arc, as a damped spring does.
  glm::vec3 Offset(double time, const EaseFunction& ease) const;
};

class PunchTweener final : public TweenCore {
 public:
  using Getter = std::function<glm::vec3()>;
  using Setter = std::function<void(glm::vec3)>;
  using RotationGetter = std::function<glm::quat()>;
  using RotationSetter = std::function<void(glm::quat)>;

  PunchTweener(Getter getter, Setter setter, PunchPath path)
      : m_getter(std::move(getter)), m_setter(std::move(setter)), m_path(std::move(path)) {}
  PunchTweener(RotationGetter getter, RotationSetter setter, PunchPath path)
      : m_rotationGetter(std::move(getter)), m_rotationSetter(std::move(setter)), m_path(std::move(path)) {}
  bool WantsDefaultEase() const override { return false; }

 protected:
  void Startup() override;
  void Render(double from, double to, bool passStart, bool innerCallbacks) override;

 private:
  Getter m_getter;
  Setter m_setter;
  RotationGetter m_rotationGetter;
  RotationSetter m_rotationSetter;
  PunchPath m_path;
  glm::vec3 m_start{0.0f};
  glm::quat m_startRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A tween that animates nothing: delayed calls.
class EmptyTweener final : public TweenCore {
 protected:
  void Startup() override {}
  void Render(double, double, bool, bool) override {}
};

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = EaseFunction(Ease::Linear); }

  // Places `child` (not yet started, not nested) at `atTime`; false when refused (logged).
  bool Place(double atTime, const std::shared_ptr<TweenCore>& child);
  bool PlaceCallback(double atTime, std::function<void()> callback);
  // Grows the timeline to at least `end`.
  bool Extend(double end);
  double lastPlacedAt() const { return m_lastPlacedAt; }

  void ForEachNested(const std::function<void(TweenCore&)>& visitor) override;
  bool IsSequence() const override { return true; }

 protected:
  void Startup() override {}
  void Render(double from, double to, bool passStart, bool innerCallbacks) override;

 private:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    Callback callback;
  };
  bool CanChange(const char* what) const;
  void Insert(Item item);
  double EasedTime(double t) const;

  std::vector<Item> m_items;  // by start time, then in the order added
  double m_lastPlacedAt = 0.0;
};

// Registers a new tween with the live manager (logs an error when there is none).
void Register(const std::shared_ptr<TweenCore>& core);

}  // namespace engine::tween_detail
