// The game's command line: options for the player, for visual checks and for headless runs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tolvek {

struct CommandLine {
  bool headless = false;
  std::optional<int> frames;          // run this many frames, then quit
  std::optional<std::string> screenshot;  // save the last frame (or frame --frames) as a PNG
  std::optional<std::string> dataDir;
  std::optional<std::string> demo;    // "render"
  std::optional<int> autoplay;        // play this many levels headless
  bool autoplayLoseFirst = false;     // ... losing each level's first attempt
  bool autoplaySpend = false;         // the autoplay spends its coins as a player would (shop, upgrades)
  std::optional<int> seed;            // seed of the random item draws (gift, shop), for replays
  std::optional<std::string> script;  // play this UI test script (app/script/script.h), then quit
  std::optional<std::pair<int, int>> window;  // the window's size in window units ("1920x1080")
  bool help = false;
  // `tumbledown save ...`: the arguments after "save".
  std::optional<std::vector<std::string>> saveTool;
  // `tumbledown analytics ...`, `tumbledown reminders ...`, `tumbledown notify ...`: the
  // arguments after the command's word.
  std::optional<std::vector<std::string>> analyticsTool;
  std::optional<std::vector<std::string>> remindersTool;
  std::optional<std::vector<std::string>> notifyTool;
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when the command line is valid
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineUsage();

}  // namespace Tolvek
