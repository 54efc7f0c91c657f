/*
 * Sends each log line to one shared spdlog logger, then to an optional observer. The logger is
 * built on first use with a stderr sink, so lines written before ConfigureLogging still appear.
 * ConfigureLogging swaps in a new logger, and later writes and flushes use it.
 */
#include "platform/log/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace engine::log {
namespace {

// Returns a reference to the pointer itself, which lets ConfigureLogging replace the logger for
// later callers.
std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto created = std::make_shared<spdlog::logger>("tumbledown", console);
    created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return created;
  }();
  return logger;
}

Observer g_observer = nullptr;
void* g_observerUser = nullptr;

}  // namespace

void Write(Level level, std::string_view message) {
  switch (level) {
    case Level::Info: Logger()->info(message); break;
    case Level::Warning: Logger()->warn(message); break;
    case Level::Error: Logger()->error(message); break;
  }
  // Runs on the writing thread, after the sinks; an observer that logs unconditionally would
  // recurse without end.
  if (g_observer) g_observer(level, message, g_observerUser);
}

bool ConfigureLogging(const std::string& folder, bool console) {
  // With no folder, no file is wanted, which counts as success.
  bool fileOpened = folder.empty();
  std::vector<spdlog::sink_ptr> sinks;
  if (console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    try {
      // 1 MiB per file, three files kept.
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          (std::filesystem::path(folder) / "tumbledown.log").string(), 1024 * 1024, 3));
      fileOpened = true;
    } catch (const spdlog::spdlog_ex& error) {
      // Printed straight to stderr, so the reason shows even when console is false.
      fmt::print(stderr, "cannot open the log file in {}: {}\n", folder, error.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>("tumbledown", sinks.begin(), sinks.end());
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  // Every line reaches the file as it is written, so a crash or a kill leaves the lines before it.
  logger->flush_on(spdlog::level::trace);
  // This assignment takes no lock, so no other thread may log during it.
  Logger() = logger;
  return fileOpened;
}

void Flush() { Logger()->flush(); }

void SetObserver(Observer observer, void* user) {
  g_observer = observer;
  g_observerUser = user;
}

}  // namespace engine::log
