// Reads the authored configuration and catalogue from JSON (content/config/game_config.json and
// content/config/game_assets.json by default).
//
// A field missing from a file keeps the record's construction default. A field of the wrong type,
// a reference to something that does not exist (currency, item, preset, level file, picture or
// sound file below content/) or a malformed file is an error naming the file, the field path and
// what was expected, e.g.
//   game_config.json: game.winTimer: expected a number, found string "2"
// An unknown field is a warning with the same naming. The loader never exits; the caller decides.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"
#include "platform/device/resources.h"
#include "platform/device/result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

struct ConfigLoadOptions {
  // The content folder of the running game (Resources: the override, TUMBLEDOWN_CONTENT_DIR, the
  // build's folder).
  std::filesystem::path contentDirectory = engine::Resources::ContentFolder();
  std::string configFile = "config/game_config.json";  // relative to contentDirectory
  std::string assetsFile = "config/game_assets.json";
  // Level references must name existing files content/levels/<name>.json. Off while the level
  // files are still being authored.
  bool checkLevelFiles = true;
  // Picture and sound references must name existing files below contentDirectory.
  bool checkContentFiles = true;
  // Remote overrides of the configuration, laid over the authored file with the same field
  // names and checks (errors name "remote settings"). The desktop build has no remote service:
  // unset, or returning nothing, leaves the authored values.
  std::function<std::optional<nlohmann::json>()> remoteSettings{};
};

struct LoadedConfiguration {
  GameConfig config{};
  GameAssets assets{};  // not initialised yet: the boot runs GameAssets::Initialize
  std::vector<std::string> warnings{};
};

engine::Result<LoadedConfiguration> LoadConfiguration(const ConfigLoadOptions& options = {});

// The same from JSON texts already in memory; `configName` and `assetsName` are the file names
// used in messages. Content and level files are still looked up below options.contentDirectory.
engine::Result<LoadedConfiguration> LoadConfigurationFromText(const std::string& configText,
                                                              const std::string& assetsText,
                                                              const ConfigLoadOptions& options = {},
                                                              const std::string& configName = "game_config.json",
                                                              const std::string& assetsName = "game_assets.json");

}  // namespace Tolvek
