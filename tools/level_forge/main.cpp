// level_forge: writes the shipped level files from their descriptions in levels.cpp.
//
//   level_forge content/levels                 every level (keeps each file's solution)
//   level_forge content/levels level_07        one level
//   level_forge --fresh content/levels         drops the stored solutions (re-solve them after)
//
// The winning placements are found and written by level_solver --write; regenerating keeps them,
// and the content tests tell when a changed level no longer wins with its stored one.
#include "forge.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

int main(int argc, char** argv) {
  bool fresh = false;
  std::string folder;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fresh") fresh = true;
    else if (arg == "--help" || arg == "-h") {
      std::cout << "usage: level_forge [--fresh] FOLDER [LEVEL_NAME...]\n";
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "level_forge: unknown option " << arg << "\n";
      return 2;
    } else if (folder.empty()) folder = arg;
    else only.insert(arg);
  }
  if (folder.empty()) {
    std::cerr << "usage: level_forge [--fresh] FOLDER [LEVEL_NAME...]\n";
    return 2;
  }
  std::vector<forge::Level> levels;
  try {
    levels = forge::ShippedLevels();
  } catch (const std::exception& error) {
    std::cerr << "level_forge: " << error.what() << "\n";
    return 1;
  }
  std::filesystem::create_directories(folder);
  int written = 0;
  for (const auto& level : levels) {
    if (!only.empty() && !only.count(level.name())) continue;
    const std::filesystem::path path = std::filesystem::path(folder) / (level.name() + ".json");
    levelfile::Json solution;
    bool keep = false;
    if (!fresh && std::filesystem::exists(path)) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      try {
        const auto old = levelfile::Json::parse(text.str());
        if (old.contains("solution")) {
          solution = old["solution"];
          keep = true;
        }
      } catch (const std::exception& error) {
        std::cerr << "level_forge: " << path.string() << ": not valid JSON (" << error.what()
                  << "); its solution is dropped\n";
      }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << levelfile::Format(level.ToJson(keep ? &solution : nullptr));
    if (!out) {
      std::cerr << "level_forge: " << path.string() << " could not be written\n";
      return 1;
    }
    std::cout << level.name() << ": " << level.pieceCount() << " pieces -> " << path.string() << "\n";
    ++written;
  }
  if (written == 0) {
    std::cerr << "level_forge: no level matched\n";
    return 1;
  }
  return 0;
}
