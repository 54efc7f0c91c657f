/*
 * Drives started sequences as stacks of coroutine frames. Start runs a body to its first wait,
 * Step checks what the stored sequences wait for, and both hand over to Advance, which resumes the
 * top frame until the sequence waits or ends. Stop raises the finished flag; the frames are then
 * destroyed by Stop itself, or by Advance when the body is still executing.
 */
#include "platform/routine/routine.h"

#include "platform/log/log.h"
#include "platform/time/time.h"

#include <algorithm>

namespace engine {

void RoutineState::DestroyFrames() {
  // Innermost first: a nested frame may refer to objects of its parent.
  while (!stack.empty()) {
    stack.back().destroy();
    stack.pop_back();
  }
}

bool RoutineHandle::IsRunning() const {
  auto state = m_state.lock();
  return state && !state->finished;
}

void RoutineHandle::Stop() {
  auto state = m_state.lock();
  if (!state || state->finished) return;
  // Set before any frame is destroyed, so a local's destructor that calls Stop again returns
  // early.
  state->finished = true;
  if (state->running) {
    state->stopRequested = true;  // the runner destroys the frames once the body suspends
  } else {
    state->DestroyFrames();
  }
}

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineHandle RoutineRunner::Start(Routine routine, const void* owner) {
  if (!routine.IsValid()) return {};
  auto state = std::make_shared<RoutineState>();
  state->owner = owner;
  auto handle = routine.Release();
  // Must precede the first resume: co_await builds its awaiters from this pointer to record waits
  // and push nested frames.
  handle.promise().SetState(state.get());
  state->stack.push_back(handle);
  state->startFrame = Time::Get().frameCount;
  Advance(*state);
  if (!state->finished) m_states.push_back(state);
  return RoutineHandle(state);
}

void RoutineRunner::Advance(RoutineState& state) {
  state.running = true;
  // With A awaiting B, the stack goes from [A] to [A, B] and B runs at once; when B is done it is
  // popped and A resumes within this same call.
  while (!state.finished && !state.stack.empty()) {
    auto top = state.stack.back();
    state.wait = {};
    top.resume();
    if (state.stopRequested) break;
    if (top.done()) {
      if (auto error = top.promise().error()) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& exception) {
          log::Error("Timed sequence ended by an exception: {}", exception.what());
        } catch (...) {
          log::Error("Timed sequence ended by an exception of unknown type");
        }
        // An error in a nested frame ends the whole stack; the parent cannot catch it at its
        // co_await.
        state.finished = true;
        break;
      }
      top.destroy();
      state.stack.pop_back();
      if (state.stack.empty()) state.finished = true;
      continue;  // the parent goes on in the same frame
    }
    if (state.stack.back() != top) continue;  // a nested sequence was pushed: run it now
    break;                                    // waiting
  }
  state.running = false;
  if (state.finished) state.DestroyFrames();
}

void RoutineRunner::Step(double gameDelta, double realDelta) {
  const uint64_t frame = Time::Get().frameCount;
  // Index loop: sequences started while stepping are appended and wait for the next Step.
  const size_t count = m_states.size();
  for (size_t i = 0; i < count; ++i) {
    auto state = m_states[i];  // keep alive even if the body stops everything
    if (state->finished || state->startFrame == frame) continue;
    auto& wait = state->wait;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame: ready = true; break;
      case RoutineWait::Kind::GameSeconds:
        wait.remaining -= gameDelta;
        // The tolerance absorbs rounding left by repeated subtraction. Overshoot is dropped: 0.05
        // s at 0.02 s per step ends on the third step at about -0.01, and the next wait starts
        // from its full length.
        ready = wait.remaining <= 1e-7;
        break;
      case RoutineWait::Kind::RealSeconds:
        wait.remaining -= realDelta;
        ready = wait.remaining <= 1e-7;
        break;
      case RoutineWait::Kind::Until: ready = !wait.predicate || wait.predicate(); break;
      case RoutineWait::Kind::Sequence: {
        auto other = wait.other.lock();
        ready = !other || other->finished;
        break;
      }
    }
    // The predicate itself may have stopped this sequence.
    if (ready && !state->finished) Advance(*state);
  }
  std::erase_if(m_states, [](const auto& state) { return state->finished; });
}

void RoutineRunner::StopOwnedBy(const void* owner) {
  for (auto& state : m_states) {
    if (state->owner == owner && !state->finished) RoutineHandle(state).Stop();
  }
}

void RoutineRunner::StopAll() {
  auto states = m_states;
  for (auto& state : states) RoutineHandle(state).Stop();
  m_states.clear();
}

size_t RoutineRunner::runningCount() const {
  return static_cast<size_t>(std::count_if(m_states.begin(), m_states.end(),
                                           [](const auto& state) { return !state->finished; }));
}

}  // namespace engine
