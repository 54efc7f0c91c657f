// Named hook lists: a per-class table of public operations that authored lists call by exact name.
//
//   static const engine::HookTable<MainPanel>& Hooks() {
//     static const auto table = engine::HookTable<MainPanel>()
//         .Add("RefreshUpgrades", &MainPanel::RefreshUpgrades)
//         .AddInstant("ShowLogo", &MainPanel::ShowLogoCR);
//     return table;
//   }
//   Hooks().Invoke(*this, m_onShowHooks);                       // plain operations
//   auto waits = Hooks().InvokeInstant(*this, m_onShowHooks, instant);  // with the instant flag
//
// A name that the table does not have is skipped silently (authored lists outlive renames).
#pragma once

#include "platform/routine/routine.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

template <class T>
class HookTable {
 public:
  using Plain = std::function<void(T&)>;
  // May return a sequence to wait for (an empty Routine when there is nothing to wait for).
  using Instant = std::function<Routine(T&, bool instant)>;

  HookTable& Add(const std::string& name, void (T::*operation)()) {
    m_plain[name] = [operation](T& target) { (target.*operation)(); };
    return *this;
  }
  HookTable& Add(const std::string& name, Plain operation) {
    m_plain[name] = std::move(operation);
    return *this;
  }
  HookTable& AddInstant(const std::string& name, Routine (T::*operation)(bool)) {
    m_instant[name] = [operation](T& target, bool instant) { return (target.*operation)(instant); };
    return *this;
  }
  HookTable& AddInstant(const std::string& name, void (T::*operation)(bool)) {
    m_instant[name] = [operation](T& target, bool instant) {
      (target.*operation)(instant);
      return Routine();
    };
    return *this;
  }

  bool Has(const std::string& name) const { return m_plain.count(name) || m_instant.count(name); }

  // Calls the plain form of each name, in list order.
  void Invoke(T& target, const std::vector<std::string>& names) const {
    for (const auto& name : names) {
      if (auto it = m_plain.find(name); it != m_plain.end()) it->second(target);
    }
  }

  // Calls the instant form of each name (the plain form when only that exists) and returns the
  // sequences they asked the caller to wait for.
  std::vector<Routine> InvokeInstant(T& target, const std::vector<std::string>& names, bool instant) const {
    std::vector<Routine> waits;
    for (const auto& name : names) {
      if (auto it = m_instant.find(name); it != m_instant.end()) {
        Routine routine = it->second(target, instant);
        if (routine.IsValid()) waits.push_back(std::move(routine));
      } else if (auto plain = m_plain.find(name); plain != m_plain.end()) {
        plain->second(target);
      }
    }
    return waits;
  }

 private:
  std::unordered_map<std::string, Plain> m_plain;
  std::unordered_map<std::string, Instant> m_instant;
};

}  // namespace engine
