// Plays an AnimatorController on a node: keeps the parameter values, runs the state machine,
// samples the current state's clip into bound properties and sends the clip's animation events.
// Its Update steps it by the frame time (game time, or real time with `unscaledTime`) times
// `speed`; Step() advances it by hand (tests, tools).
//
// Properties are bound by name: BindFloat("alpha", ...), BindVec3("scale", ...). Tracks whose
// name has no binding are skipped. Events go to `onEvent` and to every AnimationEventReceiver
// on the node; state changes go to `onStateEnter`/`onStateExit` and to AnimatorListeners on
// the node. Disabling the animator keeps its state and parameters.
#pragma once

#include "platform/animation/animator_controller.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class Animator;

// Components on the animator's node that take its animation events.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

// Components on the animator's node told about state changes.
class AnimatorListener {
 public:
  virtual ~AnimatorListener() = default;
  virtual void OnStateEnter(Animator&, const std::string&) {}
  virtual void OnStateExit(Animator&, const std::string&) {}
};

class Animator : public ComponentBase<Animator> {
 public:
  using Setter = std::function<void(const glm::vec4&)>;

  float speed = 1.0f;
  bool unscaledTime = false;
  std::function<void(const std::string& state)> onStateEnter;
  std::function<void(const std::string& state)> onStateExit;
  std::function<void(const AnimationEvent& event)> onEvent;

  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

  // Starts over in the default state with default parameter values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return m_controller.get(); }

  void BindFloat(const std::string& property, std::function<void(float)> setter);
  void BindVec2(const std::string& property, std::function<void(glm::vec2)> setter);
  void BindVec3(const std::string& property, std::function<void(glm::vec3)> setter);
  void BindVec4(const std::string& property, std::function<void(glm::vec4)> setter);

  // Parameters; unknown names log a warning (once per name) and read 0 / false.
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state at a normalized time (exit and enter notifications are sent).
  void Play(const std::string& state, float normalizedTime = 0.0f);
  const std::string& currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  // Seconds of the current state's clip played (loops keep counting), and that over its length.
  float stateTime() const { return m_time; }
  float normalizedTime() const;

  // Advances by `seconds` of clip time (already multiplied by any speed).
  void Step(float seconds);

  void RemapReferences(const CloneMap&) override {}

 protected:
  void Update() override;

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  int ParameterIndex(const std::string& name) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void ConsumeTriggers(const AnimatorTransition& transition);
  void Enter(int state, float normalizedTime);
  float StateSpeed() const;
  float ClipLength() const;
  void Sample();
  void FireEvents(float from, float to);
  void SendEvent(const AnimationEvent& event);

  std::shared_ptr<const AnimatorController> m_controller;
  std::vector<Value> m_values;
  std::unordered_map<std::string, Setter> m_bindings;
  int m_state = -1;
  float m_time = 0.0f;
  mutable std::vector<std::string> m_warned;
};

}  // namespace engine
