// The saved record of the player's progress, `SavedDatas`, with its nested records, and the
// class-wide operations that read it from and write it to the save file (folder of the data
// folder + "/product.sav", backup "/product.bak"; the format is in save_file.h).
//
// Members are declared in file order; the JSON member names are the field names. "Not set" values
// of the original are kept where a rule depends on them: a missing `rvCountDictionary` (JSON
// null) is std::nullopt. Strings and lists that are "not set" are simply empty, which is how they
// are written and how every rule treats them.
//
// Writes go through engine::WriteFileAtomically (temporary file, flush, rename), so a process
// killed during a save leaves either the previous or the new file. A main or backup file that
// cannot be read is set aside as "product.sav.corrupt" / "product.bak.corrupt" (".corrupt.2", ...
// when taken: an older one is never replaced) instead of being deleted, so its bytes stay
// available, and the failure is logged. The backup is read when the main file is damaged or
// missing, and rewritten only from a main file that read. Main thread only.
#pragma once

#include "data/serializable_dictionary.h"
#include "platform/device/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

class GameDatas;
struct GameConfig;
struct GameAssets;

struct SkinList {
  std::vector<std::string> skins{};
  bool operator==(const SkinList&) const = default;
};
template <> struct TypeName<SkinList> { static constexpr const char* value = "SkinList"; };

using CurrenciesSaves = SerializableDictionary<std::string, std::uint64_t, "CurrenciesSaves">;
using LocalNotifications = SerializableDictionary<std::string, std::int32_t, "LocalNotifications">;
using UnlockedSkinAccessories = SerializableDictionary<std::string, SkinList, "UnlockedSkinAccessories">;
using CurrentSkinAccessories = SerializableDictionary<std::string, std::string, "CurrentSkinAccessories">;
using UnlockableDictionaryIndex_ClaimCount =
    SerializableDictionary<std::int32_t, std::int32_t, "UnlockableDictionaryIndex_ClaimCount">;

// The state of one unlockable content type; entry t of the list belongs to content type t.
struct UnlockableContentData {
  std::int32_t currentUnlockableContentID = 0;      // equipped item index
  std::vector<std::int32_t> unlockedContentList{0};  // unlocked item indices, in unlock order
  // Item index -> rewarded videos watched toward it. std::nullopt: not set (see UpdateSaveDatas).
  std::optional<UnlockableDictionaryIndex_ClaimCount> rvCountDictionary{std::in_place};

  bool operator==(const UnlockableContentData&) const = default;
};

struct SavedDatas {
  static constexpr const char* FILENAME = "product.sav";
  static constexpr const char* BACKUPFILENAME = "product.bak";

  std::uint32_t lastApplicationLaunchTime = 0;
  std::uint32_t consecutiveDaysLaunches = 0;
  std::uint32_t lastApplicationQuitTime = 0;
  std::uint32_t firstApplicationLaunchTime = 0;  // 0: not yet set
  std::uint32_t sessionCount = 0;
  std::string appVersion{};
  LocalNotifications localNotifications{};
  bool vibrationActive = true;
  bool isStackingVisible = true;
  bool enableNotifications = true;
  bool isFPSCounterVisible = false;
  bool enableShadow = true;
  bool noAds = false;
  bool subscribed = false;
  std::int32_t rateboxShown = 0;
  bool haveCompleteTutorial = false;
  bool hasAlreadyUpgradeTrade = false;
  bool hasAlreadySellLoot = false;
  bool shopBtnVisible = false;
  bool allowRandomPopupSpawn = false;
  std::vector<UnlockableContentData> unlockableContentDataList{};
  std::vector<std::string> freeRVSaves{};
  CurrenciesSaves currencyDictionary{};
  UnlockedSkinAccessories unlockedSkinAccessories{};
  CurrentSkinAccessories currentSkinAccessories{};
  std::vector<std::string> iapSaveList{};
  std::uint64_t highestTilePriceEncountered = 0;
  std::uint64_t lowestTilePriceAvailable = 0;
  bool hasAvailablePriceCondition = false;
  std::string playerName{};
  bool fakeRVRetryUsed = false;
  bool fakeRVclaimMultiplierUsed = false;
  std::uint32_t lastDailyGiftDate = 0;
  std::int32_t levelProgression = 0;
  std::int32_t postGameLevelDoneCount = 0;
  std::int32_t totalLevelDoneCount = 0;
  std::int32_t totalLevelStartedCount = 0;
  std::int32_t currentLevelAttemps = 0;
  float levelGiftProgression = 0.0f;
  std::vector<std::int32_t> upgradeLevelsList{};

  bool operator==(const SavedDatas&) const = default;

  // --- normalisation
  // Pads `unlockableContentDataList` with fresh entries up to `contentTypeCount` (never
  // shortens), and resets every entry whose `rvCountDictionary` is not set to unlocked [0] with an
  // empty dictionary.
  void UpdateSaveDatas(std::size_t contentTypeCount);
  // The game's own step: pads `upgradeLevelsList` with 0 up to `upgradeCount` (never shortens).
  void UpdateSaveDatasQBX(std::size_t upgradeCount);
  // Runs the named steps of `names` ("UpdateSaveDatas", "UpdateSaveDatasQBX"), with the table sizes
  // taken from the catalogue and the configuration (none: size 0); unknown names are skipped.
  void RunUpdateFunctions(const std::vector<std::string>& names, const GameConfig* config, const GameAssets* assets);

  // --- the save file (class-wide)
  // Builds the record from the main file with fall-back to the backup, normalises it, runs
  // `gameDatas.updateDataFunctions` on it, writes it to the main file and returns it.
  static SavedDatas LoadDatas(GameDatas& gameDatas);
  static engine::Status SaveData(const SavedDatas& data);
  static engine::Status SaveBackupData(const SavedDatas& data);
  // Cloud-save hooks: there is no cloud source; the callback runs at once with no record.
  static void LoadCloudDatas(const std::function<void(const SavedDatas*)>& callback);
  static void SaveCloudDatas(const SavedDatas& data);

  // Data folder + "/product.sav" and + "/product.bak"; empty when the data folder is unusable.
  static std::filesystem::path path();
  static std::filesystem::path backupPath();
};

// Number of entries the normalisation pads to.
std::size_t ContentTypeCount(const GameAssets* assets);
std::size_t UpgradeCount(const GameConfig* config);

}  // namespace Tolvek
