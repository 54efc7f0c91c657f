// Where the content tests find the shipped levels, and the seeds the replays use (the first
// seeds of the level solver's own list, so a failure here reproduces with
// `level_solver --verify --seeds 2 <file>`).
#pragma once

#include "config/config_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contenttest {

inline std::filesystem::path LevelsFolder() { return std::filesystem::path(TD_CONTENT_DIR) / "levels"; }

inline const std::vector<uint64_t>& ReplaySeeds() {
  static const std::vector<uint64_t> seeds{11, 11 + 1000003ull};
  return seeds;
}

// The authored configuration and catalogue; with `checkLevelFiles` the loader also checks that
// every level the catalogue names has a file.
inline const Tolvek::LoadedConfiguration& ShippedConfiguration(bool checkLevelFiles = false) {
  static Tolvek::LoadedConfiguration loaded[2];
  static bool done[2] = {false, false};
  if (!done[checkLevelFiles]) {
    done[checkLevelFiles] = true;
    Tolvek::ConfigLoadOptions options;
    options.checkLevelFiles = checkLevelFiles;
    auto result = Tolvek::LoadConfiguration(options);
    if (result) loaded[checkLevelFiles] = result.Value();
    else ADD_FAILURE() << result.Error();
  }
  return loaded[checkLevelFiles];
}

// Every level file of the folder (the catalogue's levels and any others kept there), by name.
inline std::vector<std::filesystem::path> LevelFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(LevelsFolder())) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace contenttest
