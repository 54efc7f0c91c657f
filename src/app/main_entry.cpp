#include "app/main_entry.h"

#include "app/command_line.h"
#include "app/game_app.h"
#include "data/save_tool.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace tumbledown {

int RunMain(int argc, char** argv) {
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
  if (parsed.options.saveTool) return Tolvek::RunSaveTool(*parsed.options.saveTool, std::cout, std::cerr);
  return Tolvek::RunGame(parsed.options);
}

}  // namespace tumbledown
