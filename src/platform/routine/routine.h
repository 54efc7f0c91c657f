// Timed sequences as C++20 coroutines.
//
//   engine::Routine ShowPanelCR() {
//     co_await engine::WaitForSeconds{0.5f};      // game time (scaled)
//     co_await engine::WaitForSecondsRealtime{1};  // real time
//     co_await engine::NextFrame{};                // one frame
//     co_await engine::WaitUntil{[&] { return ready; }};
//     co_await OtherCR();                          // runs a nested sequence to its end
//     co_await handle;                             // waits until another started sequence ends
//   }
//
// A `Routine` does nothing until a `RoutineRunner` starts it (components do so through
// `Component::StartCoroutine`, which also stops it when the component is disabled or destroyed).
// Starting runs the body up to its first wait, in the caller's frame. An exception thrown inside a
// sequence is logged with its message and ends that sequence only. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct RoutineState;
class RoutinePromise;

// Handle on a started sequence: query it, stop it, or co_await it from another sequence.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : m_state(std::move(state)) {}

  bool IsRunning() const;
  // Stops the sequence; safe to call from inside it and on an ended or empty handle.
  void Stop();
  explicit operator bool() const { return IsRunning(); }

 private:
  friend class RoutinePromise;
  std::weak_ptr<RoutineState> m_state;
};

// Coroutine return type. Move-only; owns its frame until a runner takes it.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_handle) m_handle.destroy();
  }

  bool IsValid() const { return static_cast<bool>(m_handle); }
  Handle Release() { return std::exchange(m_handle, nullptr); }

 private:
  Handle m_handle;
};

// What the innermost frame of a sequence waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, Sequence };
  Kind kind = Kind::None;
  double remaining = 0;
  std::function<bool()> predicate;
  std::weak_ptr<RoutineState> other;
};

// Shared state of one running sequence: its stack of nested frames and what the top one waits for.
struct RoutineState {
  std::vector<Routine::Handle> stack;  // stack.front() is the started routine
  RoutineWait wait;
  const void* owner = nullptr;
  bool finished = false;
  bool running = false;        // inside resume right now
  bool stopRequested = false;  // Stop() was called while running
  uint64_t startFrame = 0;     // frame in which it was started: its first wait ends next frame

  void DestroyFrames();
  ~RoutineState() { DestroyFrames(); }
};

// The awaitables. Each also works as a plain value passed around before co_await.
struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

class RoutinePromise {
 public:
  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { m_error = std::current_exception(); }

  std::exception_ptr error() const { return m_error; }
  void SetState(RoutineState* state) { m_state = state; }

  // Suspends with a wait recorded on the sequence.
  struct WaitAwaiter {
    RoutineState* state;
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) { state->wait = std::move(wait); }
    void await_resume() const noexcept {}
  };
  // Pushes a nested sequence; the runner resumes it at once and returns here when it ends.
  struct NestedAwaiter {
    RoutineState* state;
    Routine::Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(std::coroutine_handle<>) {
      child.promise().SetState(state);
      state->stack.push_back(child);
      state->wait = {};
    }
    void await_resume() const noexcept {}
  };

  WaitAwaiter await_transform(NextFrame) { return Wait(RoutineWait::Kind::NextFrame); }
  WaitAwaiter await_transform(WaitForSeconds wait) { return Wait(RoutineWait::Kind::GameSeconds, wait.seconds); }
  WaitAwaiter await_transform(WaitForSecondsRealtime wait) {
    return Wait(RoutineWait::Kind::RealSeconds, wait.seconds);
  }
  WaitAwaiter await_transform(WaitUntil wait) {
    return Wait(RoutineWait::Kind::Until, 0, std::move(wait.condition));
  }
  WaitAwaiter await_transform(WaitWhile wait) {
    auto condition = std::move(wait.condition);
    return Wait(RoutineWait::Kind::Until, 0, [condition] { return !condition(); });
  }
  WaitAwaiter await_transform(const RoutineHandle& handle) {
    return Wait(RoutineWait::Kind::Sequence, 0, nullptr, handle.m_state);
  }
  NestedAwaiter await_transform(Routine&& nested) { return {m_state, nested.Release()}; }
  NestedAwaiter await_transform(Routine& nested) { return {m_state, nested.Release()}; }

 private:
  WaitAwaiter Wait(RoutineWait::Kind kind, double seconds = 0, std::function<bool()> predicate = nullptr,
                   std::weak_ptr<RoutineState> other = {}) {
    RoutineWait wait;
    wait.kind = kind;
    wait.remaining = seconds;
    wait.predicate = std::move(predicate);
    wait.other = std::move(other);
    return {m_state, std::move(wait)};
  }

  RoutineState* m_state = nullptr;
  std::exception_ptr m_error;
};

// Runs started sequences once per frame, in start order.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the body up to its first wait and keeps it when it has not ended. `owner` tags the
  // sequence so that StopOwnedBy can end every sequence of one component.
  RoutineHandle Start(Routine routine, const void* owner = nullptr);

  // Resumes every sequence whose wait is over. Sequences started in the current frame (by frame
  // count of engine::Time) first resume in the next frame.
  void Step(double gameDelta, double realDelta);

  void StopOwnedBy(const void* owner);
  void StopAll();
  size_t runningCount() const;

 private:
  static void Advance(RoutineState& state);
  std::vector<std::shared_ptr<RoutineState>> m_states;
};

}  // namespace engine
