// Captures the log lines written while it lives, to assert what was reported.
#pragma once

#include "platform/log/log.h"

#include <string>
#include <vector>

namespace engine::testing {

class LogRecorder {
 public:
  LogRecorder() { log::SetObserver(&Record, this); }
  ~LogRecorder() { log::SetObserver(nullptr, nullptr); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  // True when some line of `level` contains every given fragment.
  bool Has(log::Level level, std::initializer_list<std::string> fragments) const {
    for (const auto& [lineLevel, text] : lines) {
      if (lineLevel != level) continue;
      bool all = true;
      for (const std::string& fragment : fragments) all = all && text.find(fragment) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  std::vector<std::pair<log::Level, std::string>> lines;

 private:
  static void Record(log::Level level, std::string_view text, void* user) {
    static_cast<LogRecorder*>(user)->lines.emplace_back(level, std::string(text));
  }
};

}  // namespace engine::testing
