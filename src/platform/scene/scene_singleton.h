// Scene-wide single instance: the first instance to wake registers as the class-wide `instance`;
// a later one destroys itself (its node stays). The registration ends when that instance is
// destroyed.
//
//   class GameManager : public engine::SceneSingleton<GameManager> { ... };
//   GameManager::instance()  // nullptr when none is live
//
// Derived classes that override Awake/OnDestroy call the base versions first.
#pragma once

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace engine {

template <class Derived, class Base = Component>
class SceneSingleton : public ComponentBase<Derived, Base> {
 public:
  static Derived* instance() { return s_instance.get(); }
  static bool hasInstance() { return static_cast<bool>(s_instance); }

 protected:
  void Awake() override {
    if (s_instance && s_instance.get() != this) {
      log::Warning("A second {} on '{}' destroyed itself; the first one stays", this->typeName(),
                   this->node().name());
      Destroy(this);
      return;
    }
    s_instance = static_cast<Derived*>(this);
    s_registered = this;
  }
  void OnDestroy() override {
    if (s_registered == this) {
      s_registered = nullptr;
      s_instance = nullptr;
    }
  }
  // True when this object is the registered instance (false for the self-destroying duplicate),
  // also inside its own OnDestroy, where `instance()` already reads empty.
  bool IsTheInstance() const { return s_registered == this; }

 private:
  static inline Ref<Derived> s_instance;
  static inline const void* s_registered = nullptr;
};

}  // namespace engine
