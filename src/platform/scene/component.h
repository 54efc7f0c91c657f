// A behaviour attached to a scene node, with the lifecycle hooks of the scene tree.
//
// Hook order (see node.h for activation rules):
//   Awake      once, when the component first is on a node that is active in the hierarchy;
//   OnEnable   after Awake, and whenever it becomes enabled and active again;
//   Start      once, before its first Update or FixedUpdate;
//   FixedUpdate per physics step; Update per frame; LateUpdate per frame after timed sequences
//              and tweens;
//   OnDisable  when disabled, when a parent is deactivated, and before destruction;
//   OnDestroy  once, at the end of the frame in which it (or its node) was destroyed.
// Timed sequences started with StartCoroutine stop when the component is disabled or destroyed.
//
// Templates: `Clone()` copies the component with its settings (its copy constructor); override
// `RemapReferences` to point copied references at the copied objects.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/object.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

class Node;
class Runtime;
class CloneMap;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Node& node() const { return *m_node; }
  Node* nodePtr() const { return m_node; }

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on a node active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllCoroutines();

  // Deep copy for templates; Clone<T>-style override provided by ComponentBase<T>.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const CloneMap&) {}

  // The class name, readable ("Tolvek::GameManager"), for log lines.
  std::string typeName() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Runtime;

  // Lifecycle plumbing used by Node and Runtime.
  void Activate();    // Awake (first time) then OnEnable when enabled
  void Deactivate();  // OnDisable when OnEnable ran

  Node* m_node = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_destroyCalled = false;
  int m_listIndex = -1;          // slot in the runtime's list of live components
};

// CRTP helper that gives a component its Clone() from its copy constructor.
template <class Derived, class Base = Component>
class ComponentBase : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
