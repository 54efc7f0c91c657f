// libFuzzer target for loading the save files with their fall-back, on a scratch data folder.
// The input is the main file's bytes (none: no main file), optionally followed by "\n#backup#\n"
// and the backup's.
// Whatever the files hold: the load ends with a main file that reads, nothing that was in the
// folder is lost (a file that did not read is kept aside byte for byte), and a main file that
// reads is taken as it is.
#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "fuzz_support.h"
#include "platform/device/data_folder.h"
#include "platform/device/player_prefs.h"
#include "platform/log/log.h"

#include <cstdint>

namespace {

using namespace Tolvek;

struct Catalogue {
  GameConfig config;
  GameAssets assets;
  Catalogue() {
    assets.unlockableContentInfoArray.resize(3);
    for (auto& info : assets.unlockableContentInfoArray) {
      for (int i = 0; i < 4; ++i) info.unlockableContentArray.push_back(std::make_shared<UnlockableContent>());
    }
    config.meta.upgraderConfigArray.resize(3);
  }
};

// True when `bytes` is in `file` or one of its kept-aside copies.
bool Kept(const std::filesystem::path& file, std::string_view bytes) {
  for (int n = 1; n < 4; ++n) {
    std::filesystem::path aside = file;
    aside += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    if (std::filesystem::exists(aside) && fuzzing::ReadBytes(aside) == bytes) return true;
  }
  return std::filesystem::exists(file) && fuzzing::ReadBytes(file) == bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::ConfigureLogging({}, false);
  engine::DataFolder::SetPath(fuzzing::ScratchFolder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Catalogue catalogue;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "\n#backup#\n";
  const auto split = input.find(kSeparator);
  const std::string_view main = input.substr(0, split);
  const std::optional<std::string_view> backup =
      split == std::string_view::npos ? std::nullopt : std::optional(input.substr(split + kSeparator.size()));

  fuzzing::EmptyScratchFolder();
  const auto mainFile = fuzzing::ScratchFolder() / SavedDatas::FILENAME;
  const auto backupFile = fuzzing::ScratchFolder() / SavedDatas::BACKUPFILENAME;
  if (!main.empty()) fuzzing::WriteBytes(mainFile, main);
  if (backup) fuzzing::WriteBytes(backupFile, *backup);
  const SaveLimits limits = SaveLimits::FromCatalogue(&catalogue.config, &catalogue.assets);
  auto mainBefore = DecodeSaveFile(main, limits);

  GameDatas datas;
  datas.SetCatalogue(&catalogue.config, &catalogue.assets);
  datas.updateDataFunctions = {"UpdateSaveDatasQBX"};
  const SavedDatas loaded = SavedDatas::LoadDatas(datas);

  auto mainAfter = ReadSaveFile(mainFile, limits);
  if (!mainAfter) fuzzing::Broken("save_load_fuzz", "the main file does not read after the load: " + mainAfter.Error());
  if (!(mainAfter.Value() == loaded)) fuzzing::Broken("save_load_fuzz", "the main file is not the loaded record");
  if (!main.empty() && !Kept(mainFile, main) && !mainBefore) fuzzing::Broken("save_load_fuzz", "a main file that failed was lost");
  if (backup && !Kept(backupFile, *backup)) {
    // The backup is rewritten only from a main file that read.
    if (main.empty() || !mainBefore) fuzzing::Broken("save_load_fuzz", "the backup was lost");
    auto backupAfter = ReadSaveFile(backupFile, limits);
    if (!backupAfter || !(backupAfter.Value() == mainBefore.Value())) {
      fuzzing::Broken("save_load_fuzz", "the backup does not hold the main file as read");
    }
  }
  if (!main.empty() && mainBefore && loaded.sessionCount != mainBefore.Value().sessionCount) {
    fuzzing::Broken("save_load_fuzz", "a main file that reads was not taken");
  }
  return 0;
}
