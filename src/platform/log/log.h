// Game-wide logging with three levels (information, warning, error).
// A thin facade over spdlog so that code above the platform layer never includes it; the sinks
// (console, rotating file in the data folder) are configured once at start-up by ConfigureLogging.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

// Writes one line; used by the typed helpers below.
void Write(Level level, std::string_view message);

// The console when `console` is set, plus the rotating log file "tumbledown.log" (1 MiB, three
// files kept) in `folder` when it is not empty. Safe to call again (the previous sinks are
// replaced). Returns false when the log file could not be opened (the reason goes to the console).
bool ConfigureLogging(const std::string& folder, bool console = true);

// Pushes buffered lines to the sinks. Once configured, every line is flushed as it is written.
void Flush();

// Test hook: every written line is also passed here while set (nullptr to clear).
using Observer = void (*)(Level, std::string_view, void* user);
void SetObserver(Observer observer, void* user);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace engine::log
