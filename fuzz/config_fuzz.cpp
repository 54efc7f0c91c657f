// libFuzzer targets for the configuration and the catalogue: the input replaces one of the two
// shipped files (CONFIG_SIDE chooses which), the other is the shipped one. Any text is refused
// with messages naming the file, or loads.
#include "config/config_loader.h"
#include "fuzz_support.h"
#include "platform/device/atomic_file.h"

#include <cstdint>

namespace {

const std::string& Shipped(const char* name) {
  static const std::string config = engine::ReadFile(std::filesystem::path(TD_CONTENT_DIR) / "config/game_config.json").Value();
  static const std::string assets = engine::ReadFile(std::filesystem::path(TD_CONTENT_DIR) / "config/game_assets.json").Value();
  return std::string_view(name) == "config" ? config : assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tolvek;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConfigLoadOptions options;
  options.checkContentFiles = false;  // the file system is not under test
  options.checkLevelFiles = false;
#if CONFIG_SIDE_ASSETS
  auto loaded = LoadConfigurationFromText(Shipped("config"), text, options);
  const char* file = "game_assets.json: ";
#else
  auto loaded = LoadConfigurationFromText(text, Shipped("assets"), options);
  const char* file = "game_config.json: ";
#endif
  if (!loaded) {
    if (loaded.Error().rfind(file, 0) != 0) fuzzing::Broken("config_fuzz", "error without the file: " + loaded.Error());
    return 0;
  }
  // A loaded catalogue must initialise (references resolved, dictionaries built).
  loaded.Value().assets.Initialize();
  return 0;
}
