// Parses the command line and runs the game (windowed or headless) or one of its tools.
#pragma once

namespace tumbledown {

// Returns the process exit code: 0 success, 1 failure, 2 bad command line.
int RunMain(int argc, char** argv);

}  // namespace tumbledown
