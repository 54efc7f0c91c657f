/*
 * Moves tweens along their own clock and turns each position into values for the target. Step uses
 * up the delay and passes the rest to Goto, which clamps the position, splits it into a loop and a
 * time inside that loop, and hands the old and new times to Render; Complete goes through Goto
 * too. A sequence's Render calls Goto on its children, so one step travels down nested timelines.
 * Callbacks can kill or move a tween midway, so Goto and Render recheck killed and the move
 * counter before going on.
 */
#include "platform/tween/tween_core.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine::tween_detail {

// --- timeline of one tween

double TweenCore::FullDuration() const {
  if (m_endlessStop >= 0.0) return m_endlessStop;
  if (duration <= 0.0) return 0.0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return duration * std::max(loops, 1);
}

// The full length belongs to the end of the last loop, not to the start of one more. With duration
// 2 and 3 loops, position 4 gives loop 2 at 0, 5 gives loop 2 at 1, and 6 gives loop 2 at 2.
double TweenCore::LoopLocal(double position, int& loop) const {
  if (duration <= 0.0) {
    loop = 0;
    return 0.0;
  }
  const double full = FullDuration();
  if (position >= full) {
    loop = std::max(0, static_cast<int>(std::lround(full / duration)) - 1);
    return duration;
  }
  loop = static_cast<int>(std::floor(position / duration));
  return std::clamp(position - loop * duration, 0.0, duration);
}

double TweenCore::Directed(int loop, double local) const {
  // Yoyo mirrors odd loops: with duration 2, local 0.5 in loop 1 is drawn at 1.5.
  return (loopType == LoopType::Yoyo && (loop & 1)) ? duration - local : local;
}

int TweenCore::CurrentLoop() const {
  int loop = 0;
  LoopLocal(m_position, loop);
  return loop;
}

void TweenCore::Goto(double newPosition, bool ownCallbacks, bool innerCallbacks) {
  if (killed) return;
  const double full = FullDuration();
  newPosition = std::clamp(newPosition, 0.0, full);
  const unsigned move = ++m_moves;
  // A callback that kills or moves this tween ends this move: what it did wins.
  auto interrupted = [&] { return killed || m_moves != move; };

  if (!started) {
    started = true;
    Startup();
    if (ownCallbacks) Call(onStart);
    if (interrupted()) return;
  }

  const bool backward = newPosition < m_position;
  int prevLoop = 0;
  const double prevLocal = LoopLocal(m_position, prevLoop);
  int newLoop = 0;
  const double newLocal = LoopLocal(newPosition, newLoop);
  m_position = newPosition;
  const bool passStart = !m_rendered;
  m_rendered = true;

  int crossed = 0;
  if (newLoop == prevLoop) {
    Render(Directed(prevLoop, prevLocal), Directed(newLoop, newLocal), passStart, innerCallbacks);
  } else if (newLoop > prevLoop) {
    // Finish the loop in progress, then start the new one (loops skipped by a long frame are not shown).
    Render(Directed(prevLoop, prevLocal), Directed(prevLoop, duration), passStart, innerCallbacks);
    if (interrupted()) return;
    crossed = newLoop - prevLoop;
    // Winds back without callbacks, so a sequence's children return to their start values before
    // the next loop plays them again.
    if (loopType == LoopType::Restart) Render(duration, 0.0, false, false);
    if (interrupted()) return;
    Render(Directed(newLoop, 0.0), Directed(newLoop, newLocal), true, innerCallbacks);
  } else {
    Render(Directed(prevLoop, prevLocal), Directed(newLoop, newLocal), false, innerCallbacks);
  }
  if (interrupted()) return;
  // Wound back to the very start: the next pass begins afresh (callbacks at 0 run again).
  if (backward && newPosition <= 0.0) m_rendered = false;
  completedLoops = newLoop;

  if (ownCallbacks) {
    Call(onUpdate);
    if (interrupted()) return;
    // The final loop is counted in the completion branch instead: with duration 1 and 3 loops, a
    // jump from 0.5 to 3 crosses 2 loops here, and completion makes the third call.
    for (int i = 0; i < crossed; ++i) {
      Call(onStepComplete);
      if (interrupted()) return;
    }
  }
  // A zero-length tween gets here on its first move. The complete flag keeps a second move to the
  // end from repeating the callbacks.
  if (newPosition >= full) {
    if (complete) return;
    complete = true;
    playing = false;
    completedLoops = newLoop + 1;
    if (ownCallbacks) {
      Call(onStepComplete);
      if (interrupted()) return;
      Call(onComplete);
    }
  } else {
    complete = false;
  }
}

void TweenCore::Step(double seconds) {
  if (killed || !playing || complete) return;
  if (TargetLost()) {
    Discard();
    return;
  }
  // Goto is not called during the delay, so no start value is captured yet. The step that ends the
  // delay passes on only its surplus: delay 0.5 with 0.4 elapsed and a step of 0.25 moves the
  // tween by 0.15.
  if (m_delayElapsed < delay) {
    m_delayElapsed += seconds;
    if (m_delayElapsed < delay) return;
    seconds = m_delayElapsed - delay;
    m_delayElapsed = delay;
  }
  Goto(m_position + seconds, true, true);
  if (!killed && complete && autoKill) Kill(false);
}

void TweenCore::Complete(bool withInnerCallbacks) {
  if (killed || complete) return;
  if (TargetLost()) {
    Discard();
    return;
  }
  m_delayElapsed = delay;
  // Goto needs a finite end, so the end of the current loop becomes the full length: duration 2 at
  // position 5 is in loop 2, which stops at 6.
  if (IsEndless()) {
    int loop = 0;
    LoopLocal(m_position, loop);
    m_endlessStop = std::max(0.0, duration) * (loop + 1);
  }
  Goto(FullDuration(), true, withInnerCallbacks);
  // A nested tween stays alive because its sequence may still loop over it or play it backwards.
  if (!killed && complete && autoKill && !nested) Kill(false);
}

void TweenCore::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst) {
    Complete(false);
    if (killed) return;
  }
  // Set before onKill runs, so a Kill from inside that callback returns at once.
  killed = true;
  playing = false;
  Call(onKill);
}

// The started flag stays set, so a replay keeps the captured start values and does not run onStart
// again. Raising m_moves ends a Goto that is still running when a callback rewinds.
void TweenCore::Rewind(bool includeDelay) {
  if (killed) return;
  ++m_moves;
  if (started && m_rendered && !TargetLost()) {
    int loop = 0;
    const double local = LoopLocal(m_position, loop);
    Render(Directed(loop, local), 0.0, false, false);
  }
  m_position = 0.0;
  // Must follow the LoopLocal call above, which still needs the finite end to find the right loop.
  m_endlessStop = -1.0;
  m_rendered = false;
  complete = false;
  completedLoops = 0;
  playing = false;
  if (includeDelay) m_delayElapsed = 0.0;
}

// --- punch

PunchPath PunchPath::Build(glm::vec3 punch, float duration, int vibrato, float elasticity) {
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  // With vibrato 10 and duration 0.5 there are 5 swings. At elasticity 1 they reach 1, -0.75, 0.5,
  // -0.25 and 0 times the punch, and weights 1, 2, 2, 2, 1 end them at 0.0625, 0.1875, 0.3125,
  // 0.4375 and 0.5.
  const int swings = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
  PunchPath path;
  path.points.reserve(swings);
  path.ends.reserve(swings);
  // Out to the punch, then alternate sides with a linearly shrinking reach; the last swing comes
  // home. Like a spring, the first and last swings take half as long as the others.
  double weightSum = 0.0;
  std::vector<double> weights;
  for (int i = 0; i < swings; ++i) {
    if (i == swings - 1) {
      path.points.push_back(glm::vec3(0.0f));
    } else {
      const float reach = 1.0f - static_cast<float>(i) / static_cast<float>(swings - 1);
      path.points.push_back((i % 2 == 0) ? punch * reach : -punch * (reach * elasticity));
    }
    const double weight = (i == 0 || i == swings - 1) ? 1.0 : 2.0;
    weights.push_back(weight);
    weightSum += weight;
  }
  double end = 0.0;
  for (int i = 0; i < swings; ++i) {
    end += duration * weights[i] / weightSum;
    path.ends.push_back(end);
  }
  // The summed fractions can miss the duration by a rounding error.
  path.ends.back() = duration;
  return path;
}

glm::vec3 PunchPath::Offset(double time, const EaseFunction& ease) const {
  if (points.empty() || time >= ends.back()) return glm::vec3(0.0f);
  if (time <= 0.0) return glm::vec3(0.0f);
  // Finds the first swing ending at or after time; the check against ends.back() keeps the index
  // in range.
  const size_t i = static_cast<size_t>(std::lower_bound(ends.begin(), ends.end(), time) - ends.begin());
  const double begin = i == 0 ? 0.0 : ends[i - 1];
  const double length = ends[i] - begin;
  const float u = length > 0.0 ? static_cast<float>((time - begin) / length) : 1.0f;
  float e;
  if (!ease.isUnset()) {
    e = ease.Evaluate(u);
  } else if (i == 0) {
    e = EvaluateEase(Ease::OutSine, u);  // leaving the rest position at full speed
  } else if (i == points.size() - 1) {
    e = EvaluateEase(Ease::InSine, u);  // arriving home
  } else {
    e = EvaluateEase(Ease::InOutSine, u);  // extreme to extreme
  }
  const glm::vec3 from = i == 0 ? glm::vec3(0.0f) : points[i - 1];
  return from + (points[i] - from) * e;
}

void PunchTweener::Startup() {
  if (TargetLost()) return;
  if (m_rotationGetter) {
    m_startRotation = m_rotationGetter();
  } else {
    m_start = m_getter();
  }
}

// The value depends only on the captured start and the new time, so loops and rewinds can jump
// without building up error.
void PunchTweener::Render(double, double to, bool, bool) {
  if (TargetLost()) return;
  const glm::vec3 offset = m_path.Offset(to, ease);
  if (m_rotationSetter) {
    m_rotationSetter(m_startRotation * glm::quat(glm::radians(offset)));
  } else {
    m_setter(m_start + offset);
  }
}

// --- sequence

bool SequenceCore::CanChange(const char* what) const {
  if (killed) return false;
  // Goto sets started before it renders, so a callback run from the timeline cannot add to m_items
  // while Render walks it.
  if (started) {
    log::Warning("Cannot {} once a sequence has started; build it before its first frame", what);
    return false;
  }
  return true;
}

// An item goes after those with the same start, so items at one time run in the order they were
// added.
void SequenceCore::Insert(Item item) {
  auto at = std::upper_bound(m_items.begin(), m_items.end(), item.start,
                             [](double start, const Item& other) { return start < other.start; });
  m_items.insert(at, std::move(item));
}

bool SequenceCore::Place(double atTime, const std::shared_ptr<TweenCore>& child) {
  if (!CanChange("add a tween")) return false;
  if (!child || child->killed) return false;
  if (child.get() == this) {
    log::Warning("A sequence cannot contain itself");
    return false;
  }
  if (child->nested) {
    log::Warning("A tween can belong to one sequence only; it was not added again");
    return false;
  }
  if (child->started) {
    log::Warning("Only tweens that have not started can be added to a sequence");
    return false;
  }
  bool cycle = false;
  // Searches every depth; a cycle would make ForEachNested recurse without end.
  child->ForEachNested([&](TweenCore& inner) { cycle = cycle || &inner == this; });
  if (cycle) {
    log::Warning("A sequence cannot contain a sequence that contains it");
    return false;
  }
  if (child->IsEndless()) {
    log::Warning("A sequence plays a nested endless tween once");
    child->loops = 1;
  }
  atTime = std::max(0.0, atTime);
  child->nested = true;
  child->playing = true;
  // The delay moves into the item's start because Goto ignores it. Placed at 1 with delay 0.5 and
  // length 2, a child starts at 1.5 and needs the sequence to last 3.5, while m_lastPlacedAt stays
  // 1.
  const double start = atTime + std::max(0.0f, child->delay);
  child->delay = 0.0f;
  Insert(Item{start, child, nullptr});
  m_lastPlacedAt = atTime;
  duration = std::max(duration, start + child->FullDuration());
  return true;
}

bool SequenceCore::PlaceCallback(double atTime, std::function<void()> callback) {
  if (!CanChange("add a callback")) return false;
  atTime = std::max(0.0, atTime);
  Insert(Item{atTime, nullptr, std::make_shared<const std::function<void()>>(std::move(callback))});
  m_lastPlacedAt = atTime;
  duration = std::max(duration, atTime);
  return true;
}

bool SequenceCore::Extend(double end) {
  if (!CanChange("add an interval")) return false;
  // The interval counts as the last placed item, starting at the old end.
  m_lastPlacedAt = duration;
  duration = std::max(duration, end);
  return true;
}

void SequenceCore::ForEachNested(const std::function<void(TweenCore&)>& visitor) {
  for (auto& item : m_items) {
    if (!item.tween) continue;
    visitor(*item.tween);
    item.tween->ForEachNested(visitor);
  }
}

double SequenceCore::EasedTime(double t) const {
  if (ease.isLinear() || duration <= 0.0) return t;
  // The clamp keeps an overshooting ease on the timeline: at duration 4, an eased 0.25 gives time
  // 1, and 1.1 gives 4.
  return std::clamp(static_cast<double>(ease.Evaluate(static_cast<float>(t / duration))), 0.0, 1.0) * duration;
}

void SequenceCore::Render(double from, double to, bool passStart, bool innerCallbacks) {
  const double a = EasedTime(from);
  const double b = EasedTime(to);
  const unsigned move = moves();
  auto interrupted = [&] { return killed || moves() != move; };

  if (b >= a) {
    // Forward: items in time order; the first item of a pass also counts when it sits exactly at `a`.
    for (size_t i = 0; i < m_items.size(); ++i) {
      Item& item = m_items[i];
      if (item.start > b) break;
      if (!item.tween) {
        // Leaving out the start keeps a callback from running twice: one at 1 runs on the move
        // from 0.5 to 1, not on the next from 1 to 1.5. On a pass's first move nothing ran before,
        // so the start counts.
        const bool reached = passStart ? a <= item.start : a < item.start;
        if (innerCallbacks && reached) {
          const Callback callback = item.callback;
          Call(callback);
          if (interrupted()) return;
        }
        continue;
      }
      TweenCore& child = *item.tween;
      if (child.killed) continue;
      if (child.TargetLost()) {
        child.Discard();
        continue;
      }
      const double local = std::min(b - item.start, child.FullDuration());
      // Children already at their end are skipped here, so they are not moved again on every later
      // step.
      if (child.started && child.rendered() && child.position() == local) continue;
      child.Goto(local, innerCallbacks, innerCallbacks);
      if (interrupted()) return;
    }
    return;
  }

  // Backward (yoyo, loop restarts, rewinds): undo in reverse order so earlier values win.
  for (size_t i = m_items.size(); i-- > 0;) {
    Item& item = m_items[i];
    if (!item.tween) continue;
    TweenCore& child = *item.tween;
    if (child.killed || !child.started) continue;
    if (child.TargetLost()) {
      child.Discard();
      continue;
    }
    // Children placed after b clamp to 0, their start. If one scales 1 to 1.1 and a later one 1.1
    // to 1, rewinding writes 1.1 and then 1; the other order would leave 1.1.
    const double local = std::clamp(b - item.start, 0.0, child.FullDuration());
    if (child.rendered() && child.position() == local) continue;
    child.Goto(local, innerCallbacks, innerCallbacks);
    if (interrupted()) return;
  }
}

}  // namespace engine::tween_detail
