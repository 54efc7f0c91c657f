// Test probe: a component that records its lifecycle hooks as "name:Hook" lines in a shared log,
// so a test can assert an order in one line.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using HookLog = std::vector<std::string>;

class HookProbe : public engine::ComponentBase<HookProbe> {
 public:
  HookProbe(std::shared_ptr<HookLog> log, std::string label) : m_log(std::move(log)), m_label(std::move(label)) {}
  const std::string& label() const { return m_label; }
  int updates = 0;

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override {
    ++updates;
    if (recordUpdates) Record("Update");
  }
  void LateUpdate() override {
    if (recordUpdates) Record("LateUpdate");
  }
  void FixedUpdate() override {
    if (recordUpdates) Record("FixedUpdate");
  }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 public:
  bool recordUpdates = false;

 private:
  void Record(const char* hook) { m_log->push_back(m_label + ":" + hook); }
  std::shared_ptr<HookLog> m_log;
  std::string m_label;
};

}  // namespace testsupport
