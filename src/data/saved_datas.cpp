#include "data/saved_datas.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/log/log.h"
#include "platform/scene/hook_table.h"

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
engine::Status SetAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt";
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (!error) return engine::Status::Success();
  std::filesystem::remove(file, error);
  if (!error) return engine::Status::Success();
  return engine::Status::Failure("cannot remove \"" + file.string() + "\": " + error.message(), error);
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

  if (Exists(main)) {
    auto read = ReadSaveFile(main);
    if (read) {
      record = std::move(read).Value();
      if (auto saved = SaveBackupData(record); !saved) engine::log::Error("{}", saved.Error());
    } else {
      engine::log::Error("{}", read.Error());
      if (auto removed = SetAside(main); !removed) engine::log::Error("{}", removed.Error());
      if (Exists(backup)) {
        auto fromBackup = ReadSaveFile(backup);
        if (fromBackup) {
          record = std::move(fromBackup).Value();
        } else {
          SetAside(backup);  // silently, as the backup is only a second chance
        }
      }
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
