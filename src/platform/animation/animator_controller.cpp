/*
 * Builds the data of an animation state machine: parameters, states and transitions are appended
 * to three vectors, and positions in those vectors serve as identifiers. Transitions and the
 * default state are given by name but resolved to an index at once through FindState, so states
 * have to be added before whatever refers to them. A bad name is logged and the controller stays
 * usable.
 */
#include "platform/animation/animator_controller.h"

#include "platform/log/log.h"

namespace engine {

AnimatorController& AnimatorController::AddParameter(const std::string& name, AnimatorParameterType type,
                                                     float defaultValue) {
  if (FindParameter(name) >= 0) {
    log::Warning("Animator controller: parameter '{}' added twice; the first one stays", name);
    return *this;
  }
  AnimatorParameter parameter;
  parameter.name = name;
  parameter.type = type;
  parameter.defaultFloat = defaultValue;
  // The one float default is spread over the three typed fields: 2.7 gives 2.7, the int 2
  // (truncated) and true.
  parameter.defaultInt = static_cast<int>(defaultValue);
  parameter.defaultBool = defaultValue != 0.0f;
  m_parameters.push_back(parameter);
  return *this;
}

int AnimatorController::AddState(AnimatorState state) {
  m_states.push_back(std::move(state));
  return static_cast<int>(m_states.size()) - 1;
}

int AnimatorController::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed) {
  AnimatorState state;
  state.name = name;
  state.clip = std::move(clip);
  state.speed = speed;
  return AddState(std::move(state));
}

AnimatorTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to,
                                                      std::vector<AnimatorCondition> conditions, bool hasExitTime,
                                                      float exitTime) {
  AnimatorTransition transition;
  transition.from = FindState(from);
  transition.to = FindState(to);
  if (transition.from < 0 || transition.to < 0) {
    log::Error("Animator controller: transition '{}' -> '{}' names a missing state; it never fires", from, to);
    // -2 is neither a state index nor the -1 that stands for any state, so it matches no source.
    // The entry is still stored because the caller is owed a reference to it.
    transition.from = transition.to = -2;
  }
  transition.conditions = std::move(conditions);
  transition.hasExitTime = hasExitTime;
  transition.exitTime = exitTime;
  m_transitions.push_back(std::move(transition));
  // The reference points into m_transitions and is good only until the next transition is added,
  // since growth may move the elements.
  return m_transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(const std::string& to,
                                                              std::vector<AnimatorCondition> conditions,
                                                              bool canTransitionToSelf) {
  AnimatorTransition transition;
  transition.from = -1;
  transition.to = FindState(to);
  if (transition.to < 0) {
    log::Error("Animator controller: transition to missing state '{}'; it never fires", to);
    transition.from = transition.to = -2;
  }
  transition.conditions = std::move(conditions);
  transition.canTransitionToSelf = canTransitionToSelf;
  m_transitions.push_back(std::move(transition));
  return m_transitions.back();
}

void AnimatorController::SetDefaultState(const std::string& name) {
  const int index = FindState(name);
  if (index < 0) {
    log::Error("Animator controller: default state '{}' does not exist", name);
    return;
  }
  m_defaultState = index;
}

// Linear search for the first match. AddState accepts repeated names, so a later duplicate can be
// reached by index only.
int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < m_states.size(); ++i) {
    if (m_states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    if (m_parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
