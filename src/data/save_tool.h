// The `tumbledown save ...` command: looks into save files without starting the game.
//
//   tumbledown save dump [FILE]   prints the decoded record as indented JSON (every member, with
//                                 defaults filled in); FILE defaults to the main save file of the
//                                 data folder
//   tumbledown save check FILE    exits 0 for a valid save file, 1 with the reader's message
//                                 (file, layer, place, problem) for a broken or missing one
//
// `args` are the words after the program name; the leading "save" may be included or left out.
// Returns the exit code: 0 success, 1 unreadable file, 2 bad command line. Never changes a file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Tolvek {

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tolvek
