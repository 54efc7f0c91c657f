/*
 * Runs a state machine over animation clips. Step enters the default state if none is active,
 * takes the transitions whose conditions hold, moves m_time forward, fires the clip events passed
 * on the way and finally writes the sampled tracks through the bound setters. Play and Step both
 * change state through Enter. m_time is not wrapped, so in a looping clip it grows past the
 * length. Callbacks run in the middle of this work and may call Play, so m_state is checked again
 * after an event is sent.
 */
#include "platform/animation/animator.h"

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Bounds the state changes in one Step, so transitions that form a circle and whose conditions
// stay true cannot hang the frame.
constexpr int kMaxSwitchesPerStep = 8;
// Event windows leave out their start and include their end. A state entered at time 0 therefore
// uses a window that starts slightly earlier, or an event at 0 would be missed.
constexpr float kEntryEpsilon = 1e-6f;
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  m_controller = std::move(controller);
  // m_values runs parallel to the controller's parameters: one index serves both, so the order
  // must match. Bindings are kept when the controller changes.
  m_values.clear();
  m_state = -1;
  m_time = 0.0f;
  if (!m_controller) return;
  for (const AnimatorParameter& parameter : m_controller->parameters()) {
    m_values.push_back({parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
  }
}

// The Bind methods wrap a typed setter into one that takes a vec4, so Sample can treat bindings
// alike. Binding a name again replaces its earlier setter.
void Animator::BindFloat(const std::string& property, std::function<void(float)> setter) {
  m_bindings[property] = [setter = std::move(setter)](const glm::vec4& v) { setter(v.x); };
}
void Animator::BindVec2(const std::string& property, std::function<void(glm::vec2)> setter) {
  m_bindings[property] = [setter = std::move(setter)](const glm::vec4& v) { setter(glm::vec2(v)); };
}
void Animator::BindVec3(const std::string& property, std::function<void(glm::vec3)> setter) {
  m_bindings[property] = [setter = std::move(setter)](const glm::vec4& v) { setter(glm::vec3(v)); };
}
void Animator::BindVec4(const std::string& property, std::function<void(glm::vec4)> setter) {
  m_bindings[property] = [setter = std::move(setter)](const glm::vec4& v) { setter(v); };
}

int Animator::ParameterIndex(const std::string& name) const {
  const int index = m_controller ? m_controller->FindParameter(name) : -1;
  // m_warned is mutable because the const getters come through here too. Without a controller,
  // every name counts as unknown.
  if (index < 0 && std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
    m_warned.push_back(name);
    log::Warning("Animator on '{}': parameter '{}' does not exist", nodePtr() ? node().name() : "?", name);
  }
  return index;
}

bool Animator::HasParameter(const std::string& name) const { return m_controller && m_controller->FindParameter(name) >= 0; }

void Animator::SetFloat(const std::string& name, float value) {
  if (const int i = ParameterIndex(name); i >= 0) m_values[static_cast<size_t>(i)].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (const int i = ParameterIndex(name); i >= 0) m_values[static_cast<size_t>(i)].i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (const int i = ParameterIndex(name); i >= 0) m_values[static_cast<size_t>(i)].b = value;
}
// A trigger lives in the bool slot; what sets it apart is that ConsumeTriggers clears it once a
// transition has used it.
void Animator::SetTrigger(const std::string& name) { SetBool(name, true); }
void Animator::ResetTrigger(const std::string& name) { SetBool(name, false); }
float Animator::GetFloat(const std::string& name) const {
  const int i = ParameterIndex(name);
  return i >= 0 ? m_values[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
  const int i = ParameterIndex(name);
  return i >= 0 ? m_values[static_cast<size_t>(i)].i : 0;
}
bool Animator::GetBool(const std::string& name) const {
  const int i = ParameterIndex(name);
  return i >= 0 && m_values[static_cast<size_t>(i)].b;
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  if (!m_controller || m_state < 0) return none;
  return m_controller->states()[static_cast<size_t>(m_state)].name;
}

float Animator::ClipLength() const {
  if (!m_controller || m_state < 0) return 0.0f;
  const auto& clip = m_controller->states()[static_cast<size_t>(m_state)].clip;
  return clip ? clip->length() : 0.0f;
}

float Animator::normalizedTime() const {
  const float length = ClipLength();
  // A state without a clip, or with one of zero length, reads as finished.
  return length > 0.0f ? m_time / length : 1.0f;
}

float Animator::StateSpeed() const {
  const AnimatorState& state = m_controller->states()[static_cast<size_t>(m_state)];
  float value = state.speed;
  if (!state.speedParameter.empty()) {
    const int i = m_controller->FindParameter(state.speedParameter);
    // The parameter scales the state's own speed: speed 2 with a value of 0.5 gives 1. An unknown
    // name leaves the speed as it is.
    if (i >= 0) value *= m_values[static_cast<size_t>(i)].f;
  }
  return value;
}

// Conditions are joined by "and", so an empty list holds. A condition on an unknown parameter
// blocks the transition.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& condition : transition.conditions) {
    const int i = m_controller->FindParameter(condition.parameter);
    if (i < 0) return false;
    const AnimatorParameter& parameter = m_controller->parameters()[static_cast<size_t>(i)];
    const Value& value = m_values[static_cast<size_t>(i)];
    // Int values are converted so that one set of threshold comparisons serves both number types.
    const float number = parameter.type == AnimatorParameterType::Int ? static_cast<float>(value.i) : value.f;
    bool holds = false;
    switch (condition.mode) {
      case ConditionMode::If: holds = value.b; break;
      case ConditionMode::IfNot: holds = !value.b; break;
      case ConditionMode::Greater: holds = number > condition.threshold; break;
      case ConditionMode::Less: holds = number < condition.threshold; break;
      case ConditionMode::Equals: holds = number == condition.threshold; break;
      case ConditionMode::NotEqual: holds = number != condition.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Called before Enter, so a used trigger cannot fire a second transition in the same Step, while
// one set by an enter callback is kept.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& condition : transition.conditions) {
    const int i = m_controller->FindParameter(condition.parameter);
    if (i >= 0 && m_controller->parameters()[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger) {
      m_values[static_cast<size_t>(i)].b = false;
    }
  }
}

void Animator::Enter(int state, float normalizedTime) {
  if (m_state >= 0) {
    const std::string previous = currentStateName();
    // m_state still names the old state here, so exit callbacks that ask for the current state get
    // the one being left.
    if (onStateExit) onStateExit(previous);
    if (nodePtr()) {
      for (auto* listener : node().GetComponents<AnimatorListener>()) listener->OnStateExit(*this, previous);
    }
  }
  m_state = state;
  const AnimatorState& entered = m_controller->states()[static_cast<size_t>(state)];
  float offset = normalizedTime + entered.cycleOffset;
  if (!entered.cycleOffsetParameter.empty()) {
    const int i = m_controller->FindParameter(entered.cycleOffsetParameter);
    if (i >= 0) offset += m_values[static_cast<size_t>(i)].f;
  }
  // ClipLength reads m_state, so the new state must already be set. Offsets are fractions of the
  // clip: 0.25 plus a cycle offset of 0.5 in a 2 second clip starts at 1.5 seconds.
  m_time = offset * ClipLength();
  const std::string name = entered.name;
  if (onStateEnter) onStateEnter(name);
  if (nodePtr()) {
    for (auto* listener : node().GetComponents<AnimatorListener>()) listener->OnStateEnter(*this, name);
  }
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  if (!m_controller) return;
  const int state = m_controller->FindState(stateName);
  if (state < 0) {
    log::Warning("Animator on '{}': state '{}' does not exist", nodePtr() ? node().name() : "?", stateName);
    return;
  }
  Enter(state, normalizedTime);
  // A start further into the clip skips the earlier events without sending them.
  if (normalizedTime == 0.0f) FireEvents(m_time - kEntryEpsilon, m_time);
  Sample();
}

void Animator::SendEvent(const AnimationEvent& event) {
  if (onEvent) onEvent(event);
  if (nodePtr()) {
    for (auto* receiver : node().GetComponents<AnimationEventReceiver>()) receiver->OnAnimationEvent(event);
  }
}

void Animator::FireEvents(float from, float to) {
  if (to <= from || m_state < 0) return;
  const auto& clip = m_controller->states()[static_cast<size_t>(m_state)].clip;
  if (!clip || clip->events().empty()) return;
  const float length = clip->length();
  const int state = m_state;
  if (clip->loop && length > 0.0f) {
    // Loop by loop, in time order: each loop's occurrences inside (from, to].
    const double firstLoop = std::max(0.0, std::floor(static_cast<double>(from) / length));
    const double lastLoop = std::floor(static_cast<double>(to) / length);
    for (double k = firstLoop; k <= lastLoop; k += 1.0) {
      for (const AnimationEvent& event : clip->events()) {
        const double at = event.time + k * length;
        if (at <= from || at > to) continue;
        SendEvent(event);
        if (m_state != state) return;  // a receiver switched state
      }
    }
    return;
  }
  for (const AnimationEvent& event : clip->events()) {
    if (event.time > from && event.time <= to) {
      SendEvent(event);
      // The remaining events belong to a state that is no longer current.
      if (m_state != state) return;
    }
  }
}

void Animator::Sample() {
  if (!m_controller || m_state < 0) return;
  const auto& clip = m_controller->states()[static_cast<size_t>(m_state)].clip;
  if (!clip) return;
  const float length = clip->length();
  float time = m_time;
  if (clip->loop && length > 0.0f) {
    time = std::fmod(time, length);
    // fmod keeps the sign: -0.5 in a 2 second clip stays -0.5 and is lifted to 1.5.
    if (time < 0.0f) time += length;
  } else {
    // Past its end, a clip that does not loop holds its last pose.
    time = std::clamp(time, 0.0f, length);
  }
  for (const AnimationTrack& track : clip->tracks()) {
    auto it = m_bindings.find(track.property);
    if (it != m_bindings.end()) it->second(track.Evaluate(time));
  }
}

void Animator::Step(float seconds) {
  if (!m_controller || m_controller->states().empty()) return;
  if (m_state < 0) {
    Enter(m_controller->defaultState(), 0.0f);
    FireEvents(m_time - kEntryEpsilon, m_time);
  }
  // Negative time counts as 0, yet transitions are still checked and the pose is still written.
  float remaining = std::max(0.0f, seconds);
  for (int switches = 0; switches <= kMaxSwitchesPerStep; ++switches) {
    const auto& transitions = m_controller->transitions();
    // Condition-only transitions fire at once, any-state ones first.
    const AnimatorTransition* fired = nullptr;
    for (int pass = 0; pass < 2 && !fired; ++pass) {
      for (const AnimatorTransition& transition : transitions) {
        const bool any = transition.from == -1;
        // Pass 0 takes transitions from any state (-1), pass 1 those leaving the current one.
        // Within a pass the first in list order wins.
        if ((pass == 0) != any || transition.to < 0 || transition.hasExitTime) continue;
        if (!any && transition.from != m_state) continue;
        // Otherwise an any-state transition whose condition stays true would keep restarting its
        // own target.
        if (any && transition.to == m_state && !transition.canTransitionToSelf) continue;
        if (transition.conditions.empty() && !any) continue;  // would fire forever
        if (ConditionsHold(transition)) {
          fired = &transition;
          break;
        }
      }
    }
    // After eight switches a further match waits for the next Step, and time advances in the
    // current state instead.
    if (fired && switches < kMaxSwitchesPerStep) {
      ConsumeTriggers(*fired);
      Enter(fired->to, 0.0f);
      FireEvents(m_time - kEntryEpsilon, m_time);
      continue;
    }
    const float stateSpeed = StateSpeed();
    const float length = ClipLength();
    const float from = m_time;
    const float to = from + remaining * stateSpeed;
    // The earliest exit-time transition reached inside this step.
    const AnimatorTransition* exit = nullptr;
    float exitAt = 0.0f;
    const bool loops = m_controller->states()[static_cast<size_t>(m_state)].clip &&
                       m_controller->states()[static_cast<size_t>(m_state)].clip->loop;
    for (const AnimatorTransition& transition : transitions) {
      if (transition.from != m_state || !transition.hasExitTime || transition.to < 0) continue;
      if (!ConditionsHold(transition)) continue;
      // Without a clip length there is nothing to wait for, so the exit point is the current time.
      float at = from;
      if (length > 0.0f) {
        const float exitSeconds = transition.exitTime * length;
        if (loops && transition.exitTime < 1.0f) {
          // The next loop's exit point at or after the current time.
          at = exitSeconds + std::max(0.0f, std::ceil((from - exitSeconds) / length)) * length;
        } else {
          at = std::max(from, exitSeconds);  // already past it: leave now
        }
      }
      // The tolerance absorbs float rounding at the end of the step. The strict comparison lets
      // the transition listed first win a tie.
      if (at <= to + 1e-6f && (!exit || at < exitAt)) {
        exit = &transition;
        exitAt = at;
      }
    }
    if (exit && switches < kMaxSwitchesPerStep) {
      // The old state is played up to its exit point first, so its last events and pose are
      // delivered before the new state is entered.
      FireEvents(from, exitAt);
      m_time = exitAt;
      Sample();
      // Clip time is turned back into step time: an exit 0.5 clip seconds away at speed 2 uses
      // 0.25 seconds, and the rest goes to the next state. A speed of 0 or less leaves nothing
      // over.
      remaining = stateSpeed > 0.0f ? std::max(0.0f, remaining - (exitAt - from) / stateSpeed) : 0.0f;
      ConsumeTriggers(*exit);
      Enter(exit->to, 0.0f);
      FireEvents(m_time - kEntryEpsilon, m_time);
      continue;
    }
    const int state = m_state;
    FireEvents(from, to);
    // If a receiver switched state, the time set by Enter has to stand.
    if (m_state == state) m_time = to;
    break;
  }
  Sample();
}

void Animator::Update() {
  const Time& time = Time::Get();
  // The state's own speed is applied on top of this, inside Step.
  Step((unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed);
}

}  // namespace engine
