/*
 * Chooses what the process does from the parsed arguments: report a bad command line, print the
 * usage, run one tool, or start the game. The first match returns, so an error outranks --help.
 */
#include "app/main_entry.h"

#include "app/command_line.h"
#include "app/game_app.h"
#include "data/save_tool.h"
#include "services/analytics/analytics_report.h"
#include "services/notifications/reminder_tools.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace tumbledown {

int RunMain(int argc, char** argv) {
  // Skips the program name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = Tolvek::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tumbledown: %s\n%s", parsed.error.c_str(), Tolvek::CommandLineUsage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(Tolvek::CommandLineUsage().c_str(), stdout);
    return 0;
  }
  // Presence decides, not content: "save" with no further arguments still reaches the save tool,
  // with an empty list.
  if (parsed.options.saveTool) return Tolvek::RunSaveTool(*parsed.options.saveTool, std::cout, std::cerr);
  if (parsed.options.analyticsTool) return Tolvek::RunAnalyticsTool(*parsed.options.analyticsTool, std::cout, std::cerr);
  if (parsed.options.remindersTool) {
    return Tolvek::RunRemindersTool(*parsed.options.remindersTool, std::cout, std::cerr, std::time(nullptr));
  }
  if (parsed.options.notifyTool) {
    return Tolvek::RunNotifyTool(*parsed.options.notifyTool, Tolvek::ProcessNotifyEnvironment(), std::cerr);
  }
  return Tolvek::RunGame(parsed.options);
}

}  // namespace tumbledown
