/*
 * Checks how a save is read, repaired and written back, and what becomes of the files on the way.
 * The load tests put chosen bytes in the main and backup files, run the load, then compare the
 * returned record, the files left in the folder and the logged errors. The saving tests go on from
 * there: LoadDatas comes first, then Initialize, because a save asked for before Initialize writes
 * nothing. Initialisation is class-wide state, so a test that goes through several GameDatas
 * objects has to reset it between them.
 */
#include "data_fixture.h"

#include "platform/nrbf/writer.h"
#include "support/log_lines.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <limits>

namespace Tolvek {
namespace {

using testing::DataFixture;
using testsupport::LogLines;
using testing::ReadBytes;
using testing::WriteBytes;

// The session count marks which file a loaded record came from. The Coin amount is ten times that
// count, so five sessions store 50, and LoadCases searches the save text for exactly that
// "values":[50]; changing the factor breaks that edit.
SavedDatas RecordWithSessions(std::uint32_t sessions) {
  SavedDatas data;
  data.sessionCount = sessions;
  data.appVersion = "0.9";
  data.currencyDictionary.Add("Coin", sessions * 10ull);
  return data;
}

// The save text of `record` with `from` replaced by `to` (a damaged file that still parses).
std::string EditedText(const SavedDatas& record, const std::string& from, const std::string& to) {
  std::string text = SavedDatasToJson(record);
  const auto at = text.find(from);
  // Without this check, a change in the text format would leave the record undamaged and the case
  // would test a good file.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  // The edited text gets a proper outer layer again, so a load fails on the content and not on the
  // wrapping.
  return engine::nrbf::WriteStringStream(text);
}

// What a file looks like after the load.
enum class After { Absent, Unchanged, SetAside, HoldsMainAsRead };

// One row of the load table. Rows are filled by position, so a new field belongs at the end or
// every row has to change; problem has a default so that rows without errors can leave it out.
struct LoadCase {
  const char* what;
  std::optional<std::string> main;    // bytes of the main file before the load (nullopt: none)
  std::optional<std::string> backup;  // bytes of the backup
  std::uint32_t expectedSessions;     // sessionCount of the loaded record (0: defaults)
  After mainAfterwards;               // the main file always holds the result; this is its old copy
  After backupAfterwards;
  int errorsLogged;                   // the first one names the main file when there is one
  const char* problem = "";           // what the first error says
};

// Main files are built from a record with 5 sessions and backups from one with 3, so the expected
// count alone tells the source: 5 is the main file, 3 the backup and 0 the defaults.
std::vector<LoadCase> LoadCases() {
  const SavedDatas five = RecordWithSessions(5);
  const std::string good = EncodeSaveFile(five);
  const std::string older = EncodeSaveFile(RecordWithSessions(3));
  const std::string truncated = good.substr(0, good.size() / 2);
  const std::string badJson = engine::nrbf::WriteStringStream("{\"sessionCount\":");
  // Two keys against one value: each list is valid JSON, but they cannot be paired.
  const std::string badDictionary = EditedText(five, R"("keys":["Coin"],"values":[50])", R"("keys":["Coin","Gem"],"values":[1])");
  const std::string classRoot = engine::nrbf::WriteClassStream(
      engine::nrbf::ClassObject{"Tolvek.SavedDatas", "Game", {engine::nrbf::Member::Boolean("noAds", true)}});
  // The misspelt name leaves one member unknown and the real one missing. The table expects the
  // unknown one to be reported; the next edit covers a member that is simply absent.
  const std::string renamed = EditedText(five, "\"levelProgression\"", "\"levelProgresion\"");
  const std::string missing = EditedText(five, ",\"levelProgression\":0", "");
  // 2147483647 still fits a 32-bit signed integer, so it takes the count limit, not the number's
  // type, to turn it down. One more level done would overflow it.
  const std::string overflowing = EditedText(five, "\"totalLevelDoneCount\":0", "\"totalLevelDoneCount\":2147483647");
  const std::string negative = EditedText(five, "\"levelProgression\":0", "\"levelProgression\":-1");
  // Everything else in this entry is well formed, with item 0 unlocked, so the equipped index
  // 1000000 is what the error has to name.
  const std::string pastCatalogue = EditedText(five, "\"unlockableContentDataList\":[]",
                                               "\"unlockableContentDataList\":[{\"currentUnlockableContentID\":1000000,"
                                               "\"unlockedContentList\":[0],\"rvCountDictionary\":{\"keys\":[],\"values\":[]}}]");
  // One entry here and 2000 from the loop make 2001, the number the expected error quotes.
  std::string manyEntries = "\"freeRVSaves\":[\"\"";
  for (int i = 0; i < 2000; ++i) manyEntries += ",\"\"";
  manyEntries += "]";
  const std::string tooLong = EditedText(five, "\"freeRVSaves\":[]", manyEntries);
  // 1e30 is a valid and finite number even as a 32-bit float, so a range check has to catch it.
  const std::string gift = EditedText(five, "\"levelGiftProgression\":0", "\"levelGiftProgression\":1e30");
  // Starting over from defaults after a damaged backup adds an error of its own: two bad files log
  // 1 + 1 + 1 = 3, a bad backup alone logs 1 + 1 = 2. A bad main file with no backup at all logs
  // just its own.
  return {
      {"no files: defaults", std::nullopt, std::nullopt, 0, After::Absent, After::Absent, 0},
      {"good main, no backup", good, std::nullopt, 5, After::Absent, After::HoldsMainAsRead, 0},
      {"good main overwrites an older backup", good, older, 5, After::Absent, After::HoldsMainAsRead, 0},
      {"truncated main, good backup", truncated, older, 3, After::SetAside, After::Unchanged, 1, "outer layer"},
      {"main with broken text, good backup", badJson, older, 3, After::SetAside, After::Unchanged, 1, "malformed JSON"},
      {"main with a broken dictionary, good backup", badDictionary, older, 3, After::SetAside, After::Unchanged, 1,
       "currencyDictionary"},
      {"main whose root is a class, good backup", classRoot, older, 3, After::SetAside, After::Unchanged, 1, "outer layer"},
      {"main with a renamed member, good backup", renamed, older, 3, After::SetAside, After::Unchanged, 1,
       "member 'levelProgresion': unknown member"},
      {"main missing a member, good backup", missing, older, 3, After::SetAside, After::Unchanged, 1,
       "member 'levelProgression': missing"},
      {"main with a counter that would overflow, good backup", overflowing, older, 3, After::SetAside, After::Unchanged,
       1, "member 'totalLevelDoneCount': expected a count from 0 to 1000000000, found 2147483647"},
      {"main with a negative level, good backup", negative, older, 3, After::SetAside, After::Unchanged, 1,
       "member 'levelProgression'"},
      {"main equipping an item past the catalogue, good backup", pastCatalogue, older, 3, After::SetAside,
       After::Unchanged, 1, "member 'unlockableContentDataList[0].currentUnlockableContentID': expected an item index from 0 to 5"},
      {"main with a list past its limit, good backup", tooLong, older, 3, After::SetAside, After::Unchanged, 1,
       "member 'freeRVSaves': holds 2001 entries"},
      {"main with a gift fill out of range, good backup", gift, older, 3, After::SetAside, After::Unchanged, 1,
       "member 'levelGiftProgression'"},
      // Both failures and the fresh start are told; both files are kept.
      {"both corrupt: defaults", truncated, badJson, 0, After::SetAside, After::SetAside, 3, "outer layer"},
      {"corrupt main, no backup: defaults", badJson, std::nullopt, 0, After::SetAside, After::Absent, 1, "malformed JSON"},
      {"no main: the backup is used", std::nullopt, older, 3, After::Absent, After::Unchanged, 0},
      {"no main, damaged backup: defaults", std::nullopt, renamed, 0, After::Absent, After::SetAside, 2, "backup"},
  };
}

class SaveFileLoad : public DataFixture {};

TEST_F(SaveFileLoad, FallsBackToTheBackupAndNeverLosesAFile) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.what);
    // Also clears the .corrupt files of the case before, which would otherwise look like this
    // case's own.
    EmptyFolder();
    if (c.main) WriteBytes(MainFile(), *c.main);
    if (c.backup) WriteBytes(BackupFile(), *c.backup);

    // Made anew for each case, before the load, so that the error count below belongs to this case
    // alone.
    LogLines log;
    const SavedDatas loaded = SavedDatas::LoadDatas(m_datas);

    EXPECT_EQ(loaded.sessionCount, c.expectedSessions);
    EXPECT_EQ(loaded.unlockableContentDataList.size(), 3u) << "normalised";
    EXPECT_EQ(loaded.upgradeLevelsList.size(), 2u) << "the game's step ran";
    // The main file holds the normalised result in every case.
    EXPECT_EQ(RecordIn(MainFile()), loaded);

    // Read as raw bytes, not as a record: the file set aside has to be the damaged original, byte
    // for byte.
    const auto mainAside = ReadBytes(m_folder.path() / "product.sav.corrupt");
    if (c.mainAfterwards == After::SetAside) {
      EXPECT_EQ(mainAside, c.main) << "the unreadable main file is kept aside";
    } else {
      EXPECT_FALSE(mainAside);
    }

    const auto backup = ReadBytes(BackupFile());
    const auto backupAside = ReadBytes(m_folder.path() / "product.bak.corrupt");
    switch (c.backupAfterwards) {
      case After::Absent: EXPECT_FALSE(backup); break;
      case After::Unchanged: EXPECT_EQ(backup, c.backup); break;
      case After::SetAside:
        EXPECT_FALSE(backup) << "a record started from defaults never takes the backup's place";
        EXPECT_EQ(backupAside, c.backup);
        break;
      case After::HoldsMainAsRead: {
        // The record as read, before normalisation.
        auto asRead = DecodeSaveFile(*c.main);
        ASSERT_TRUE(asRead);
        EXPECT_EQ(RecordIn(BackupFile()), asRead.Value());
        // The load pads this list to two entries. Finding it empty in the backup shows that the
        // backup holds the record from before that step, while the main file holds the padded one.
        EXPECT_TRUE(RecordIn(BackupFile()).upgradeLevelsList.empty());
        break;
      }
    }

    const auto errors = log.Texts(engine::log::Level::Error);
    // ASSERT, because errors[0] is read next. It ends the whole test, so the cases after a wrong
    // count do not run.
    ASSERT_EQ(static_cast<int>(errors.size()), c.errorsLogged) << log.All();
    if (c.errorsLogged > 0) {
      // The main file is tried first, so when both are damaged the first error is about the main
      // file. The backup is named only when there was no main file.
      EXPECT_NE(errors[0].find(c.main ? MainFile().string() : BackupFile().string()), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("kept as"), std::string::npos) << errors[0];
    }
  }
}

// The folder is not emptied between the two loads. The second damaged file finds the name
// product.sav.corrupt taken and gets the ending .2, so the first one is not overwritten.
TEST_F(SaveFileLoad, ARepeatedFailureKeepsEveryEarlierFileAside) {
  const std::string first = "first damage", second = "second damage";
  WriteBytes(MainFile(), first);
  SavedDatas::LoadDatas(m_datas);
  // The first load has already put a fresh record in the main file; this damages it again.
  WriteBytes(MainFile(), second);
  SavedDatas::LoadDatas(m_datas);
  EXPECT_EQ(ReadBytes(m_folder.path() / "product.sav.corrupt"), first);
  EXPECT_EQ(ReadBytes(m_folder.path() / "product.sav.corrupt.2"), second);
}

// Each case puts something at the main file's path that opens or sizes up differently from a save.
// The load has to notice before reading, move it aside and go on with the backup's 3 sessions.
TEST_F(SaveFileLoad, AFileThatIsNotARegularFileIsSetAsideAndTheBackupUsed) {
  const std::string older = EncodeSaveFile(RecordWithSessions(3));
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* problem;
  } cases[] = {
      {"a FIFO (a read would wait forever)", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "folder"},
      // Sparse: takes no room on disk, but a reader that trusts the size would allocate it all.
      {"a huge sparse file", [](const std::filesystem::path& p) {
         WriteBytes(p, "x");
         // Gives the one-byte file a size of 64 GiB.
         std::filesystem::resize_file(p, 64ull * 1024 * 1024 * 1024);
       }, "more than a save file may"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyFolder();
    c.make(MainFile());
    WriteBytes(BackupFile(), older);
    LogLines log;
    EXPECT_EQ(SavedDatas::LoadDatas(m_datas).sessionCount, 3u);
    ASSERT_EQ(log.Texts(engine::log::Level::Error).size(), 1u) << log.All();
    EXPECT_NE(log.Texts(engine::log::Level::Error)[0].find(c.problem), std::string::npos) << log.All();
    EXPECT_NE(log.Texts(engine::log::Level::Error)[0].find("cannot be read"), std::string::npos) << log.All();
    // Only the presence of the entry is checked: a FIFO and a folder have no bytes to compare, and
    // the sparse file is too big to read back.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(m_folder.path() / "product.sav.corrupt")));
    EXPECT_EQ(ReadBytes(BackupFile()), older);
  }
}

// A save goes through a temporary named after its target, with .tmp. and a random ending. No save
// file exists here, so the clean-up has to happen even when the load starts from defaults.
TEST_F(SaveFileLoad, StaleTemporariesOfAKilledSaveAreRemoved) {
  WriteBytes(m_folder.path() / "product.sav.tmp.AbC123", "half a save");
  WriteBytes(m_folder.path() / "product.bak.tmp.XyZ789", "half a backup");
  SavedDatas::LoadDatas(m_datas);
  EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "product.sav.tmp.AbC123"));
  EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "product.bak.tmp.XyZ789"));
}

TEST_F(SaveFileLoad, NormalisationPadsButNeverShortens) {
  // One content entry against the catalogue's three types, and one upgrade against its two, so
  // both lists need padding. The entry has non-default values, to show that padding does not touch
  // it.
  SavedDatas shorter;
  UnlockableContentData equipped;
  equipped.currentUnlockableContentID = 2;
  equipped.unlockedContentList = {0, 2};
  equipped.rvCountDictionary->Add(4, 1);
  shorter.unlockableContentDataList = {equipped};
  shorter.upgradeLevelsList = {6};
  SavedDatas full;
  full.unlockableContentDataList.resize(3);
  full.unlockableContentDataList[2].currentUnlockableContentID = 5;
  full.upgradeLevelsList = {1, 2};
  SavedDatas withoutClaims;
  withoutClaims.unlockableContentDataList.resize(2);
  // The third value is the claim counts, here not set. Entry 1 below keeps its counts, which shows
  // that the reset works on single entries and not on the whole list.
  withoutClaims.unlockableContentDataList[0] = {1, {0, 1, 3}, std::nullopt};
  withoutClaims.unlockableContentDataList[1].unlockedContentList = {0, 4};
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> updateFunctions;
    std::function<void(const SavedDatas&)> check;
  };
  const Case cases[] = {
      {"a fresh record gets one fresh entry per content type and zero upgrades", EncodeSaveFile(SavedDatas{}),
       {"UpdateSaveDatasQBX"},
       [](const SavedDatas& d) {
         // ASSERT inside a lambda leaves only the lambda. It guards the indexing below it, while
         // the loop at the end still goes on to the next case.
         ASSERT_EQ(d.unlockableContentDataList.size(), 3u);
         for (const auto& entry : d.unlockableContentDataList) EXPECT_EQ(entry, UnlockableContentData{});
         EXPECT_EQ(d.upgradeLevelsList, (std::vector<std::int32_t>{0, 0}));
       }},
      {"a shorter list keeps its entries and gets fresh ones at the end", EncodeSaveFile(shorter), {"UpdateSaveDatasQBX"},
       [](const SavedDatas& d) {
         ASSERT_EQ(d.unlockableContentDataList.size(), 3u);
         EXPECT_EQ(d.unlockableContentDataList[0].currentUnlockableContentID, 2);
         EXPECT_EQ(d.unlockableContentDataList[0].unlockedContentList, (std::vector<std::int32_t>{0, 2}));
         EXPECT_EQ(*d.unlockableContentDataList[0].rvCountDictionary->Find(4), 1);
         // Index 1 is padding as well; checking the last entry shows the list was filled up to the
         // end.
         EXPECT_EQ(d.unlockableContentDataList[2], UnlockableContentData{});
         EXPECT_EQ(d.upgradeLevelsList, (std::vector<std::int32_t>{6, 0}));
       }},
      {"lists as long as the catalogue are kept as they are", EncodeSaveFile(full), {"UpdateSaveDatasQBX"},
       [](const SavedDatas& d) {
         ASSERT_EQ(d.unlockableContentDataList.size(), 3u);
         EXPECT_EQ(d.unlockableContentDataList[2].currentUnlockableContentID, 5);
         EXPECT_EQ(d.upgradeLevelsList, (std::vector<std::int32_t>{1, 2}));
       }},
      {"an entry without claim counts is reset to item 0", EncodeSaveFile(withoutClaims), {"UpdateSaveDatasQBX"},
       [](const SavedDatas& d) {
         EXPECT_EQ(d.unlockableContentDataList[0].unlockedContentList, (std::vector<std::int32_t>{0}));
         EXPECT_TRUE(d.unlockableContentDataList[0].rvCountDictionary.has_value());
         // Item 1 stays equipped although the reset list now holds only item 0, so code that reads
         // a loaded record cannot assume the equipped item is in the unlocked list.
         EXPECT_EQ(d.unlockableContentDataList[0].currentUnlockableContentID, 1) << "only the list is reset";
         EXPECT_EQ(d.unlockableContentDataList[1].unlockedContentList, (std::vector<std::int32_t>{0, 4}));
       }},
      {"a not-set upgrade list is created and padded",
       EditedText(SavedDatas{}, "\"upgradeLevelsList\":[]", "\"upgradeLevelsList\":null"), {"UpdateSaveDatasQBX"},
       [](const SavedDatas& d) { EXPECT_EQ(d.upgradeLevelsList, (std::vector<std::int32_t>{0, 0})); }},
      {"without the game's step the upgrade list is left alone", EncodeSaveFile(SavedDatas{}), {"NoSuchStep"},
       [](const SavedDatas& d) { EXPECT_TRUE(d.upgradeLevelsList.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyFolder();
    WriteBytes(MainFile(), c.bytes);
    // Stays set on m_datas for later rounds, so every row names its own steps.
    m_datas.updateDataFunctions = c.updateFunctions;
    LogLines log;
    c.check(SavedDatas::LoadDatas(m_datas));
    // Padding and resetting are ordinary repairs: they log no error, unlike a file that is turned
    // down.
    EXPECT_TRUE(log.Texts(engine::log::Level::Error).empty()) << log.All();
  }
}

// The setters keep counts within the range the loader accepts. Without that, a player who passed
// the limit would write a save that the next start sets aside, as the 2147483647 case in LoadCases
// shows.
TEST_F(SaveFileLoad, CountersSaturateInsteadOfOverflowing) {
  m_datas.LoadDatas();
  m_datas.SetTotalLevelDoneCount(static_cast<std::int32_t>(kMaxSavedCount));
  m_datas.SetTotalLevelDoneCount(m_datas.totalLevelDoneCount() + 1);
  EXPECT_EQ(m_datas.totalLevelDoneCount(), kMaxSavedCount);
  m_datas.SetSessionCount(std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(m_datas.sessionCount(), static_cast<std::uint32_t>(kMaxSavedCount));
  // The lower end is held as well: -1 is stored as 0, since the loader also refuses a negative
  // level.
  m_datas.SetLevelProgression(-1);
  EXPECT_EQ(m_datas.levelProgression(), 0);
  // A saturated record still reads back.
  ASSERT_TRUE(SavedDatas::SaveData(m_datas.savedDatas()));
  EXPECT_EQ(RecordIn(MainFile()).totalLevelDoneCount, kMaxSavedCount);
}

TEST_F(SaveFileLoad, LoadDatasReadsPreferencesAndWatchesObservedLists) {
  m_prefs->SetInt(PlayerPrefKey::SoundActive, 0);
  // Any non-zero number counts as true, so 7 has to load as a visible joystick.
  m_prefs->SetInt(PlayerPrefKey::JoystickVisible, 7);
  m_prefs->SetFloat(PlayerPrefKey::MusicVolume, 0.25f);
  m_prefs->SetString(PlayerPrefKey::SfxVolume, "loud");  // wrong kind: the default stays
  WriteBytes(MainFile(), EncodeSaveFile(RecordWithSessions(8)));

  int loadComplete = 0;
  auto subscription = GameDatas::onLoadComplete.Subscribe([&] { ++loadComplete; });
  // The member LoadDatas does more than the static SavedDatas::LoadDatas used above: it also reads
  // the preferences and raises onLoadComplete.
  m_datas.LoadDatas();

  EXPECT_EQ(loadComplete, 1);
  EXPECT_EQ(m_datas.sessionCount(), 8u);
  PlayerPrefDatas expected;
  expected.soundActive = false;
  expected.joystickVisible = true;
  expected.musicVolume = 0.25f;
  EXPECT_EQ(m_datas.playerPrefDatas(), expected);

  // Has to be false first, or the check after the list change would prove nothing.
  EXPECT_FALSE(m_datas.dirty);
  // This list has no link to m_datas. Its change reaches the dirty flag only through what all
  // observed lists share.
  ObservedList<int> list;
  list.Add(1);
  EXPECT_TRUE(m_datas.dirty) << "any observed list change marks the data as changed";
}

// Both ends of the range are valid. A value outside is replaced by the default 1, not moved to the
// nearest end: -5 becomes 1 and not 0. The 1e30 case alone could not tell these two rules apart.
TEST_F(SaveFileLoad, VolumesOutsideTheirRangeKeepTheDefault) {
  const struct {
    float stored;
    float expected;
  } cases[] = {{0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1e30f, 1.0f}, {-5.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    m_prefs->SetFloat(PlayerPrefKey::MusicVolume, c.stored);
    LogLines log;
    EXPECT_EQ(PlayerPrefDatas::LoadDatas().musicVolume, c.expected);
    // A replaced value gives exactly one warning, a kept one gives none.
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "expected a volume from 0 to 1"), c.stored == c.expected ? 0 : 1);
  }
}

TEST_F(SaveFileLoad, AccessibilitySettingsAreKeptInThePreferencesAndOlderFilesStillLoad) {
  // A preference file from before the accessibility settings existed.
  {
    // The braces close the stream, which puts the text on disk before the store below reads it.
    std::ofstream old(m_folder.path() / "prefs.json");
    old << R"({")" << PlayerPrefKey::SoundActive << R"(": 0, ")" << PlayerPrefKey::MusicVolume << R"(": 0.5})";
  }
  // The fixture's store was opened before this file was written, so a new one is needed to read
  // the old values.
  engine::PreferenceStore oldStore(m_folder.path() / "prefs.json");
  engine::PlayerPrefs::Use(&oldStore);
  m_datas.LoadDatas();
  EXPECT_FALSE(m_datas.playerPrefDatas().soundActive) << "the old values are read";
  EXPECT_EQ(m_datas.playerPrefDatas().musicVolume, 0.5f);
  EXPECT_FALSE(m_datas.reducedMotion()) << "a missing key keeps its default";
  EXPECT_FALSE(m_datas.colorBlindSafeTargetLine());

  int events = 0;
  auto subscription = GameDatas::onAccessibilityUpdated.Subscribe([&] { ++events; });
  m_datas.SetReducedMotion(true);
  m_datas.SetColorBlindSafeTargetLine(true);
  EXPECT_EQ(events, 2);
  // Written to the file at once, next to the old values.
  engine::PreferenceStore reread(m_folder.path() / "prefs.json");
  EXPECT_EQ(reread.GetInt(PlayerPrefKey::ReducedMotion, -1), 1);
  EXPECT_EQ(reread.GetInt(PlayerPrefKey::ColorBlindSafeTargetLine, -1), 1);
  EXPECT_EQ(reread.GetInt(PlayerPrefKey::SoundActive, -1), 0);
  engine::PlayerPrefs::Use(&reread);
  const PlayerPrefDatas loaded = PlayerPrefDatas::LoadDatas();
  EXPECT_TRUE(loaded.reducedMotion);
  EXPECT_TRUE(loaded.colorBlindSafeTargetLine);
  // Both stores made here are locals that end with the test, so PlayerPrefs goes back to the
  // fixture's store, which is still alive.
  engine::PlayerPrefs::Use(m_prefs.get());
}

class Saving : public DataFixture {
 protected:
  // Brings the data to the state in which saves are written. The order matters: Initialize works
  // on the loaded record.
  void LoadAndInitialize() {
    m_datas.LoadDatas();
    m_datas.Initialize();
    m_datas.LoadSettings();
  }
};

TEST_F(Saving, SaveDatasWritesOnlyWhenInitialisedAndDirty) {
  m_datas.LoadDatas();
  // The load has already written this file. Removing it lets its mere presence show whether a
  // later save wrote.
  std::filesystem::remove(MainFile());
  m_datas.SetSessionCount(4);
  ASSERT_TRUE(m_datas.dirty);
  // A save that has nothing to do still returns true; false is kept for a write that failed.
  EXPECT_TRUE(m_datas.SaveDatas());
  EXPECT_FALSE(std::filesystem::exists(MainFile())) << "nothing is written before Initialize";

  m_datas.Initialize();
  m_datas.LoadSettings();
  // The change made by SetSessionCount before Initialize no longer counts as unsaved here, so the
  // save below has nothing to write.
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_TRUE(m_datas.SaveDatas());
  EXPECT_FALSE(std::filesystem::exists(MainFile())) << "nothing is written when not dirty";

  // One change to the record and one to a preference, since a successful save writes both places.
  m_datas.SetLevelProgression(12);
  m_datas.SetIsVibrationActive(false);
  EXPECT_TRUE(m_datas.SaveDatas());
  EXPECT_FALSE(m_datas.dirty);
  EXPECT_EQ(RecordIn(MainFile()), m_datas.savedDatas());
  EXPECT_EQ(RecordIn(MainFile()).levelProgression, 12);
  // Preferences that were never changed are written too, with their defaults: sound 1, joystick 0,
  // volume 1.0. Language has no value yet, so it gets no key.
  EXPECT_EQ(m_prefs->GetInt(PlayerPrefKey::SoundActive, -1), 1);
  EXPECT_EQ(m_prefs->GetInt(PlayerPrefKey::JoystickVisible, -1), 0);
  EXPECT_EQ(m_prefs->GetFloat(PlayerPrefKey::SfxVolume, -1), 1.0f);
  EXPECT_FALSE(m_prefs->HasKey(PlayerPrefKey::Language));
}

TEST_F(Saving, AFailedWriteKeepsDirtyAndSkipsThePreferences) {
  LoadAndInitialize();
  // A folder where the main file should be makes the rename fail.
  std::filesystem::remove(MainFile());
  std::filesystem::create_directory(MainFile());
  WriteBytes(MainFile() / "keep", "x");
  // Empties the store so that a key found after the save could only have come from that save.
  m_prefs->DeleteAll();

  LogLines log;
  m_datas.SetNoAds(true);
  EXPECT_FALSE(m_datas.SaveDatas());
  // The flag is the only thing that makes a later save try again, so it may be cleared only after
  // the write succeeded.
  EXPECT_TRUE(m_datas.dirty);
  EXPECT_FALSE(m_prefs->HasKey(PlayerPrefKey::SoundActive));
  ASSERT_EQ(log.Texts(engine::log::Level::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::log::Level::Error)[0].find("product.sav"), std::string::npos);

  // No setter is called after this. The second save writes noAds just because dirty was still set.
  std::filesystem::remove_all(MainFile());
  EXPECT_TRUE(m_datas.SaveDatas()) << "the next trigger writes again";
  EXPECT_TRUE(RecordIn(MainFile()).noAds);
}

TEST_F(Saving, BackgroundSavesLandInOrderAndASaveThatWaitsComesAfterThem) {
  m_datas.LoadDatas();
  m_datas.SetLevelProgression(2);
  m_datas.SaveDatasInBackground();
  // Waits for anything queued, so that the check below cannot pass merely because a write is late.
  // The 0 it finds is the level the load wrote.
  m_datas.FinishBackgroundSaves();
  EXPECT_EQ(RecordIn(MainFile()).levelProgression, 0) << "nothing is written before Initialize";

  m_datas.Initialize();
  for (int level = 3; level <= 5; ++level) {
    m_datas.SetLevelProgression(level);
    m_datas.SaveDatasInBackground();
    // Cleared when the record is handed over, not when it reaches the disk. A change made after
    // the call marks the data again and needs a save of its own.
    EXPECT_FALSE(m_datas.dirty);
  }
  m_datas.FinishBackgroundSaves();
  EXPECT_EQ(RecordIn(MainFile()), m_datas.savedDatas());
  EXPECT_EQ(RecordIn(MainFile()).levelProgression, 5);

  // A background save still on its way must not land over the newer one written at quit.
  m_datas.SetLevelProgression(6);
  m_datas.SaveDatasInBackground();
  m_datas.SetLevelProgression(7);
  // Level 6 may still be on its way here. If this save did not come after it, the file could end
  // up with 6 instead of 7.
  EXPECT_TRUE(m_datas.SaveDatas());
  m_datas.FinishBackgroundSaves();
  EXPECT_EQ(RecordIn(MainFile()).levelProgression, 7);
}

TEST_F(Saving, AFailedBackgroundSaveIsLoggedAtTheNextSaveWhichWritesAgain) {
  LoadAndInitialize();
  // A folder where the main file should be makes the rename fail.
  std::filesystem::remove(MainFile());
  std::filesystem::create_directory(MainFile());
  WriteBytes(MainFile() / "keep", "x");

  LogLines log;
  m_datas.SetNoAds(true);
  // Handing over the record clears dirty, so the failure has to be remembered apart from that
  // flag.
  m_datas.SaveDatasInBackground();
  m_datas.FinishBackgroundSaves();
  EXPECT_TRUE(log.Texts(engine::log::Level::Error).empty()) << "failures are logged on the caller's thread";

  std::filesystem::remove_all(MainFile());
  ASSERT_FALSE(m_datas.dirty);
  m_datas.SaveDatasInBackground();
  // Checked before FinishBackgroundSaves, so the error comes from the SaveDatasInBackground call
  // itself, which reports the earlier failure on this thread.
  ASSERT_EQ(log.Texts(engine::log::Level::Error).size(), 1u) << log.All();
  EXPECT_NE(log.Texts(engine::log::Level::Error)[0].find("product.sav"), std::string::npos);
  m_datas.FinishBackgroundSaves();
  EXPECT_TRUE(RecordIn(MainFile()).noAds) << "the save after the failure wrote again, though nothing changed";
}

// The tutorial counts as done when a record has sessions but no stored version: 3 sessions with an
// empty version set it, 0 sessions or version 1.0 do not.
TEST_F(Saving, InitializeCompletesTheWalletAndTheTutorialRule) {
  struct Case {
    const char* what;
    std::uint32_t sessionCount;
    const char* appVersion;
    bool tutorialAfter;
    bool dirtyAfter;
  };
  const Case cases[] = {
      {"first launch leaves the tutorial flag", 0, "", false, false},
      {"a player from before versions were stored has done the tutorial", 3, "", true, true},
      {"a player with a stored version is left alone", 3, "1.0", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // s_isInitialized is shared by all GameDatas objects and would still be true from the case
    // before.
    GameDatas::ResetClassWideState();
    SavedDatas stored;
    stored.sessionCount = c.sessionCount;
    stored.appVersion = c.appVersion;
    stored.currencyDictionary.Add("Gem", 40);
    WriteBytes(MainFile(), EncodeSaveFile(stored));
    GameDatas datas;
    datas.SetCatalogue(&m_config, &m_assets);
    datas.LoadDatas();
    datas.Initialize();

    EXPECT_TRUE(GameDatas::s_isInitialized);
    EXPECT_EQ(datas.haveCompleteTutorial(), c.tutorialAfter);
    // Filling up the wallet does not count as a change: Coin and Star are added in all three
    // cases, yet only the tutorial rule leaves dirty set.
    EXPECT_EQ(datas.dirty, c.dirtyAfter);
    std::vector<std::pair<std::string, std::uint64_t>> wallet(datas.currencyDictionary().begin(),
                                                              datas.currencyDictionary().end());
    // Stored currencies keep their place and amount. Missing ones follow with 0 in catalogue
    // order, main before secondary, so Gem comes before Coin here.
    EXPECT_EQ(wallet, (std::vector<std::pair<std::string, std::uint64_t>>{{"Gem", 40}, {"Coin", 0}, {"Star", 0}}));
  }
}

TEST_F(Saving, InitializedCallbacksRunOnceWhenReadyOrAtOnce) {
  int early = 0, during = 0, late = 0;
  // Lives outside the callback that fills it, so that its state can be checked after the event.
  engine::Subscription duringSubscription;
  auto earlySubscription = GameDatas::RegisterOnInitializedCallback([&] {
    ++early;
    EXPECT_FALSE(GameDatas::s_isInitialized) << "raised before the flag is set";
    // The flag is still false at this point, so the callback is subscribed. The event already
    // under way does not pick it up.
    duringSubscription = GameDatas::RegisterOnInitializedCallback([&] { ++during; });
  });
  m_datas.LoadDatas();
  EXPECT_EQ(early, 0);
  m_datas.Initialize();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(during, 0) << "registered while the event ran: subscribed, not run";
  EXPECT_TRUE(duringSubscription.IsActive());

  auto lateSubscription = GameDatas::RegisterOnInitializedCallback([&] { ++late; });
  // Once the flag is set, registering runs the callback on the spot. Nothing is left to wait for,
  // so the subscription comes back inactive.
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(lateSubscription.IsActive());
}

// Hooks are looked up by name in the order listed. A name listed twice runs twice, and an unknown
// one is passed over without stopping those after it, which gives 2 runs from three names.
TEST_F(Saving, InitializeRunsItsNamedHooks) {
  int runs = 0;
  GameDatas::InitializeHooks().Add("CountForTest", [&](GameDatas&) { ++runs; });
  m_datas.initializeFunctions = {"CountForTest", "Missing", "CountForTest"};
  m_datas.LoadDatas();
  m_datas.Initialize();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace Tolvek
