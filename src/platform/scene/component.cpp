/*
 * Turns enabling, node activity and destruction into lifecycle hooks, with flags so that a hook
 * runs once per transition. Activate and Deactivate do this for both SetEnabled and the node, and
 * tell the Runtime before they call OnEnable or OnDisable.
 */
#include "platform/scene/component.h"

#include "platform/scene/node.h"
#include "platform/scene/runtime.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// Of this class's own fields only the enabled setting is copied: the copy has no node and has not
// awoken, so it gets its own Awake once attached and active.
Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

Component::~Component() {
  if (!Runtime::HasCurrent()) return;
  auto& runtime = Runtime::Get();
  runtime.routines().StopOwnedBy(this);
  runtime.ForgetComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return m_enabled && !IsDestroyed() && m_node && m_node->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Without an active node only the flag changes; Activate reads it later.
  if (!m_node || !m_node->activeInHierarchy() || IsDestroyed()) return;
  if (enabled) {
    Activate();
  } else {
    Deactivate();
  }
}

void Component::Activate() {
  if (IsDestroyed()) return;
  if (!m_awoken) {
    m_awoken = true;
    Awake();
    // Awake may deactivate the node, disable or destroy this component.
    if (IsDestroyed() || !m_node->activeInHierarchy()) return;
  }
  if (m_enabled && !m_enabledCalled) {
    // Raised before the hook, so an OnEnable that disables this component still reaches OnDisable
    // through Deactivate.
    m_enabledCalled = true;
    Runtime::Get().OnComponentEnabled(*this);
    OnEnable();
  }
}

void Component::Deactivate() {
  if (!m_enabledCalled) return;
  m_enabledCalled = false;
  Runtime::Get().OnComponentDisabled(*this);
  OnDisable();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    // Matches what game engineers expect: an inactive object cannot run sequences.
    return {};
  }
  return Runtime::Get().routines().Start(std::move(routine), this);
}

void Component::StopAllCoroutines() {
  if (Runtime::HasCurrent()) Runtime::Get().routines().StopOwnedBy(this);
}

}  // namespace engine
