#include "data/saved_datas.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/log/log.h"
#include "platform/scene/hook_table.h"

#include <fmt/format.h>

#include <system_error>

namespace Tolvek {
namespace {

std::filesystem::path FolderFile(const char* name) {
  const std::filesystem::path& folder = engine::DataFolder::Path();
  if (folder.empty()) return {};
  return folder / name;
}

engine::Status Write(const std::filesystem::path& file, const SavedDatas& data) {
  if (file.empty()) {
    return engine::Status::Failure("cannot write the save file: no usable data folder (" +
                                   engine::DataFolder::Check().Error() + ")");
  }
  return engine::WriteFileAtomically(file, EncodeSaveFile(data));
}

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return !file.empty() && std::filesystem::exists(file, error);
}

// A file that does not read is moved out of the way rather than deleted, so that its bytes are
// never lost; the game then behaves as if it had been deleted.
void SetAside(const std::filesystem::path& file, const std::string& why) {
  auto aside = engine::SetFileAside(file);
  if (aside) {
    engine::log::Error("{}; the file is kept as \"{}\"", why, aside.Value().filename().string());
  } else {
    engine::log::Error("{}; {}", why, aside.Error());
  }
}

// "is damaged" for a file that read but did not decode, "cannot be read" for the file layer's
// refusals (permission, not a regular file, too large), so the log says what happened.
std::string Failure(const char* which, const engine::Result<SavedDatas>& read) {
  const bool damaged = read.Code() == std::make_error_code(std::errc::illegal_byte_sequence);
  return fmt::format("the {} save file {}: {}", which, damaged ? "is damaged" : "cannot be read", read.Error());
}

}  // namespace

std::size_t ContentTypeCount(const GameAssets* assets) { return assets ? assets->unlockableContentInfoArray.size() : 0; }

std::size_t UpgradeCount(const GameConfig* config) { return config ? config->meta.upgraderConfigArray.size() : 0; }

void SavedDatas::UpdateSaveDatas(std::size_t contentTypeCount) {
  while (unlockableContentDataList.size() < contentTypeCount) unlockableContentDataList.emplace_back();
  // Dictionaries and lists always exist here: a "not set" one was read as empty.
  for (UnlockableContentData& entry : unlockableContentDataList) {
    if (entry.rvCountDictionary) continue;
    entry.unlockedContentList = {0};
    entry.rvCountDictionary.emplace();
  }
}

void SavedDatas::UpdateSaveDatasQBX(std::size_t upgradeCount) {
  if (upgradeLevelsList.size() < upgradeCount) upgradeLevelsList.resize(upgradeCount, 0);
}

void SavedDatas::RunUpdateFunctions(const std::vector<std::string>& names, const GameConfig* config,
                                    const GameAssets* assets) {
  const std::size_t contentTypes = ContentTypeCount(assets);
  const std::size_t upgrades = UpgradeCount(config);
  engine::HookTable<SavedDatas> hooks;
  hooks.Add("UpdateSaveDatas", [contentTypes](SavedDatas& data) { data.UpdateSaveDatas(contentTypes); });
  hooks.Add("UpdateSaveDatasQBX", [upgrades](SavedDatas& data) { data.UpdateSaveDatasQBX(upgrades); });
  hooks.Invoke(*this, names);
}

SavedDatas SavedDatas::LoadDatas(GameDatas& gameDatas) {
  SavedDatas record;
  const std::filesystem::path main = path();
  const std::filesystem::path backup = backupPath();
  if (!main.empty()) {
    // Temporaries of saves that a killed process never finished.
    engine::RemoveStaleTemporaries(main);
    engine::RemoveStaleTemporaries(backup);
  }
  const SaveLimits limits = SaveLimits::FromCatalogue(gameDatas.config(), gameDatas.assets());

  // The backup is the second chance: used when the main file is damaged and when it is missing.
  // It is rewritten only from a main file that read, so a record that fell back to defaults after
  // a failure never replaces it (the failed files are kept aside).
  bool tryBackup = true;
  if (Exists(main)) {
    auto read = ReadSaveFile(main, limits);
    if (read) {
      record = std::move(read).Value();
      tryBackup = false;
      if (auto saved = SaveBackupData(record); !saved) engine::log::Error("{}", saved.Error());
    } else {
      SetAside(main, Failure("main", read));
    }
  }
  if (tryBackup && Exists(backup)) {
    auto fromBackup = ReadSaveFile(backup, limits);
    if (fromBackup) {
      record = std::move(fromBackup).Value();
      engine::log::Warning("progress restored from the backup save file \"{}\"", backup.string());
    } else {
      SetAside(backup, Failure("backup", fromBackup));
      engine::log::Error("no save file could be read: starting from a new record");
    }
  }

  record.UpdateSaveDatas(ContentTypeCount(gameDatas.assets()));
  record.RunUpdateFunctions(gameDatas.updateDataFunctions, gameDatas.config(), gameDatas.assets());
  if (auto saved = SaveData(record); !saved) engine::log::Error("{}", saved.Error());
  return record;
}

engine::Status SavedDatas::SaveData(const SavedDatas& data) { return Write(path(), data); }

engine::Status SavedDatas::SaveBackupData(const SavedDatas& data) { return Write(backupPath(), data); }

void SavedDatas::LoadCloudDatas(const std::function<void(const SavedDatas*)>& callback) {
  if (callback) callback(nullptr);
}

void SavedDatas::SaveCloudDatas(const SavedDatas&) {}

std::filesystem::path SavedDatas::path() { return FolderFile(FILENAME); }

std::filesystem::path SavedDatas::backupPath() { return FolderFile(BACKUPFILENAME); }

}  // namespace Tolvek
