// The state machine an Animator runs: named parameters (float, int, bool, trigger), states that
// play clips, and transitions on parameter conditions and/or an exit time. Built in code and
// shared by every Animator that uses it.
//
// Transition rules (checked every step, the "any state" ones first, each list in order):
//   - a transition without exit time fires as soon as all its conditions hold;
//   - one with exit time fires when the state's normalized time reaches `exitTime` (for a
//     looping clip with exitTime below 1, again on every loop) and its conditions hold;
//   - firing consumes the triggers its conditions use; the switch is immediate (no blending);
//     the time left in the step carries on in the new state, up to 8 switches per step.
#pragma once

#include "platform/animation/animation_clip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty (a pose-less waiting state)
  float speed = 1.0f;
  std::string speedParameter;        // float parameter multiplying the speed ("" none)
  std::string cycleOffsetParameter;  // float parameter: start offset in normalized time ("" none)
  float cycleOffset = 0.0f;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 means from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;               // normalized
  bool canTransitionToSelf = false;    // any-state transitions only
};

class AnimatorController {
 public:
  AnimatorController& AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0.0f);
  // Returns the state's index; the first state added is the default state.
  int AddState(AnimatorState state);
  int AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  AnimatorTransition& AddTransition(const std::string& from, const std::string& to,
                                    std::vector<AnimatorCondition> conditions = {}, bool hasExitTime = false,
                                    float exitTime = 1.0f);
  AnimatorTransition& AddAnyStateTransition(const std::string& to, std::vector<AnimatorCondition> conditions,
                                            bool canTransitionToSelf = false);
  void SetDefaultState(const std::string& name);

  int FindState(const std::string& name) const;   // -1 when absent
  int FindParameter(const std::string& name) const;
  int defaultState() const { return m_defaultState; }
  const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
  const std::vector<AnimatorState>& states() const { return m_states; }
  const std::vector<AnimatorTransition>& transitions() const { return m_transitions; }

 private:
  std::vector<AnimatorParameter> m_parameters;
  std::vector<AnimatorState> m_states;
  std::vector<AnimatorTransition> m_transitions;
  int m_defaultState = 0;
};

}  // namespace engine
