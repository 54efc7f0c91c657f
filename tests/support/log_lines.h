// Records the log lines written while it lives, so that a test can assert what was reported.
// One recorder at a time: the log has a single observer.
#pragma once

#include "platform/log/log.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

class LogLines {
 public:
  using Level = engine::log::Level;

  LogLines() { engine::log::SetObserver(&Record, this); }
  ~LogLines() { engine::log::SetObserver(nullptr, nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Lines of `level` that contain every fragment (no fragments: every line of `level`).
  int Count(Level level, std::initializer_list<std::string_view> fragments) const {
    int count = 0;
    for (const auto& [lineLevel, text] : lines) count += lineLevel == level && ContainsAll(text, fragments);
    return count;
  }
  int Count(Level level, std::string_view fragment) const { return Count(level, {fragment}); }
  // Lines of any level that contain `fragment`.
  int Count(std::string_view fragment) const {
    int count = 0;
    for (const auto& line : lines) count += ContainsAll(line.second, {fragment});
    return count;
  }
  bool Has(Level level, std::initializer_list<std::string_view> fragments) const { return Count(level, fragments) > 0; }

  // The texts of the lines of `level`, in order.
  std::vector<std::string> Texts(Level level) const {
    std::vector<std::string> texts;
    for (const auto& [lineLevel, text] : lines) {
      if (lineLevel == level) texts.push_back(text);
    }
    return texts;
  }
  // Every line, one per row, for failure messages.
  std::string All() const {
    std::string all;
    for (const auto& line : lines) all += line.second + "\n";
    return all;
  }
  void Clear() { lines.clear(); }

  std::vector<std::pair<Level, std::string>> lines;

 private:
  static bool ContainsAll(const std::string& text, std::initializer_list<std::string_view> fragments) {
    for (std::string_view fragment : fragments) {
      if (text.find(fragment) == std::string::npos) return false;
    }
    return true;
  }
  static void Record(Level level, std::string_view text, void* user) {
    static_cast<LogLines*>(user)->lines.emplace_back(level, std::string(text));
  }
};

}  // namespace testsupport
