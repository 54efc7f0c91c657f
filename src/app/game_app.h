// Puts the game together: the device services, the authored configuration, the scenes and the
// runner (windowed or headless), from a parsed command line.
#pragma once

#include "app/command_line.h"

namespace Tolvek {

// Runs the game and returns the process exit code (0 success, 1 failure).
int RunGame(const CommandLine& options);

}  // namespace Tolvek
