// Named hook lists: screens carry authored lists of operation names that extend a base screen
// without subclassing it. Each screen class publishes its operations in an engine::HookTable; a
// name the table does not have is skipped silently.
//
//   ReflectionHelper::CallReflectionFunctions(MainPanel::Hooks(), *this, awakeFunctions);
//   co_await ReflectionHelper::CallReflectionFunctionsCR(MainPanel::Hooks(), *this, showPanelFunctions, instant);
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/hook_table.h"

#include <string>
#include <vector>

namespace Tolvek {

class ReflectionHelper {
 public:
  // Runs each named operation without arguments, in list order.
  template <class T>
  static void CallReflectionFunctions(const engine::HookTable<T>& table, T& target,
                                      const std::vector<std::string>& functionNames) {
    table.Invoke(target, functionNames);
  }

  // The form used by show and hide sequences: each operation gets the sequence's instant flag,
  // and when it returns a sequence, that sequence runs to its end before the next name.
  template <class T>
  static engine::Routine CallReflectionFunctionsCR(const engine::HookTable<T>& table, T& target,
                                                   std::vector<std::string> functionNames, bool instant) {
    for (const auto& name : functionNames) {
      auto waits = table.InvokeInstant(target, {name}, instant);
      for (auto& wait : waits) co_await std::move(wait);
    }
  }
};

}  // namespace Tolvek
