// Shared pieces of the player-data tests: a temporary data folder with its own preference store,
// a catalogue with three content types of six items each, two upgrades and three currencies.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"
#include "data/game_datas.h"
#include "data/observed_list.h"
#include "data/save_file.h"
#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/device/player_prefs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek::testing {

// A missing file and one that cannot be read both come back as nullopt, so comparing the result
// with nullopt does not tell the two apart.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  auto bytes = engine::ReadFile(file);
  return bytes ? std::optional<std::string>(bytes.Value()) : std::nullopt;
}

// Replaces what the file held. Binary mode keeps the bytes exact, which the comparisons with
// ReadBytes rely on.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline CurrencyAssetRef Currency(const std::string& name) {
  auto asset = std::make_shared<CurrencyAsset>();
  asset->name = name;
  return asset;
}

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::DataFolder::SetPath(m_folder.path());
    m_prefs = std::make_unique<engine::PreferenceStore>(m_folder.path() / "prefs.json");
    engine::PlayerPrefs::Use(m_prefs.get());
    GameDatas::ResetClassWideState();

    m_assets.unlockableContentInfoArray.resize(3);
    for (auto& info : m_assets.unlockableContentInfoArray) {
      // Six items per type make 0 to 5 the valid item indexes.
      for (int i = 0; i < 6; ++i) info.unlockableContentArray.push_back(std::make_shared<UnlockableContent>());
    }
    m_assets.mainCurrencyAssetList = {Currency("Coin"), Currency("Gem")};
    m_assets.secondaryCurrencyAssetList = {Currency("Star")};
    m_config.meta.upgraderConfigArray.resize(2);
    m_config.iap.iapIdArray = {"com.tumbledown.noads"};

    m_datas.SetCatalogue(&m_config, &m_assets);
    // This step, run by name during the load, pads the upgrade list to the catalogue's two
    // upgrades.
    m_datas.updateDataFunctions = {"UpdateSaveDatasQBX"};
  }
  void TearDown() override {
    // PlayerPrefs was given a bare pointer, so it is cleared here, before the fixture destroys the
    // store it points to.
    engine::PlayerPrefs::Use(nullptr);
    engine::DataFolder::Reset();
    GameDatas::ResetClassWideState();
  }

  std::filesystem::path MainFile() const { return m_folder.path() / "product.sav"; }
  std::filesystem::path BackupFile() const { return m_folder.path() / "product.bak"; }

  // The record a file holds (fails the test when it does not read).
  SavedDatas RecordIn(const std::filesystem::path& file) const {
    auto read = ReadSaveFile(file);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller goes on with a default record.
    EXPECT_TRUE(read) << read.Error();
    return read ? read.Value() : SavedDatas{};
  }

  // Every file of the data folder, by name (the lock file aside).
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives its entries in no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Lets one test run many cases in the same folder. The preference file stays because m_prefs is
  // still in use.
  void EmptyFolder() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
      if (entry.path().filename() != "prefs.json") std::filesystem::remove_all(entry.path());
    }
  }

  // Declared first and so destroyed last: the folder outlives the store and the data that use
  // files in it.
  testsupport::TempFolder m_folder;
  std::unique_ptr<engine::PreferenceStore> m_prefs;
  GameConfig m_config;
  GameAssets m_assets;
  GameDatas m_datas;
};

}  // namespace Tolvek::testing
