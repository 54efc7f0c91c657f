/*
 * Checks that preferences survive restarts, damaged files, failed saves and a writer killed while
 * saving. A store loads its file when it is built, keeps changes in memory and writes them out on
 * Save. The usual pattern is therefore to set, save and open a second store on the same path,
 * which shows what really reached the disk. Damaged files are kept under a .corrupt name and
 * reported through the log, which a recorder captures while it is in scope. The last test covers
 * the class-wide store in the data folder.
 */
#include "platform/device/player_prefs.h"

#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using testsupport::LogLines;
using testsupport::TempFolder;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return m_temp / "prefs.json"; }
  // The unnamed stream closes at the end of the statement, so the text is on disk before a store
  // opens the file. Binary mode keeps the bytes as given.
  void WriteRaw(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  TempFolder m_temp;
};

TEST_F(PlayerPrefsTest, AllThreeTypesSurviveARestart) {
  {
    // The scope destroys this store before the file is opened again, as a restart would.
    PreferenceStore store(File());
    store.SetInt("muM46mbgv4674mblh353", 0);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetFloat("387649jvukg3563jv2gvhjkh", 0.1f);
    store.SetFloat("whole", 1.0f);
    // Lies below the smallest normal float, about 1.18e-38, so it checks that the text form also
    // brings back subnormal values bit for bit.
    store.SetFloat("tiny", 1e-38f);
    store.SetString("name", "Zoë \"the\" <b>wrecker</b>\n");
    store.SetString("empty", "");
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(File());
  EXPECT_FALSE(reopened.IsDirty());
  EXPECT_TRUE(reopened.HasKey("muM46mbgv4674mblh353"));
  // The default of 7 tells a stored 0 from a missing key. The empty string below is checked in the
  // same way.
  EXPECT_EQ(reopened.GetInt("muM46mbgv4674mblh353", 7), 0);
  EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
  EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
  EXPECT_EQ(reopened.GetFloat("387649jvukg3563jv2gvhjkh"), 0.1f) << "bit-exact";
  EXPECT_EQ(reopened.GetFloat("tiny"), 1e-38f);
  EXPECT_EQ(reopened.GetFloat("whole", 5.0f), 1.0f);
  // If 1.0 were written as a plain 1, it would load as an integer and GetInt would return 1
  // instead of the default.
  EXPECT_EQ(reopened.GetInt("whole", 5), 5) << "a float stays a float after a restart";
  EXPECT_EQ(reopened.GetString("name"), "Zoë \"the\" <b>wrecker</b>\n");
  EXPECT_TRUE(reopened.HasKey("empty"));
  EXPECT_EQ(reopened.GetString("empty", "default"), "");
}

TEST_F(PlayerPrefsTest, OnlySaveWritesAndDeletionsPersist) {
  PreferenceStore store(File());
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  EXPECT_FALSE(std::filesystem::exists(File())) << "setters must not write";
  ASSERT_TRUE(store.Save());
  // Key "a" is already in the file, so the second save has to drop it and not merely add "c".
  store.DeleteKey("a");
  store.SetString("c", "x");
  ASSERT_TRUE(store.Save());

  PreferenceStore reopened(File());
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_EQ(reopened.GetInt("b"), 2);
  reopened.DeleteAll();
  ASSERT_TRUE(reopened.Save());
  EXPECT_FALSE(PreferenceStore(File()).HasKey("b"));
}

TEST_F(PlayerPrefsTest, KindsDoNotMixAndUnstorableValuesAreRefused) {
  LogLines recorder;
  PreferenceStore store(File());
  store.SetInt("volume", 3);
  store.SetString("text", "12");
  EXPECT_EQ(store.GetFloat("volume"), 3.0f) << "an integer reads as a float";
  EXPECT_EQ(store.GetString("volume", "none"), "none");
  // Text is not parsed as a number: "12" gives the default -1, not 12.
  EXPECT_EQ(store.GetInt("text", -1), -1);

  // The float replaces the integer 3 under the same key. NaN and infinity, which JSON cannot
  // express, are then refused and leave 0.5 in place.
  store.SetFloat("volume", 0.5f);
  store.SetFloat("volume", std::nanf(""));
  store.SetFloat("volume", INFINITY);
  store.SetString("text", std::string("\xff\xfe", 2));
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_EQ(store.GetString("text"), "12");
  EXPECT_TRUE(recorder.Has(log::Level::Warning, {"\"volume\"", "cannot be stored"}));
  EXPECT_TRUE(recorder.Has(log::Level::Warning, {"\"text\"", "UTF-8"}));
  ASSERT_TRUE(store.Save()) << "refused values must not make the file unwritable";
  EXPECT_EQ(PreferenceStore(File()).GetFloat("volume"), 0.5f);
}

// Each row is a damaged file: the load reports it by name with the place and the problem, keeps
// the bytes aside and starts empty; the next save writes a fresh file.
TEST_F(PlayerPrefsTest, CorruptFileIsReportedKeptAsideAndReplacedOnSave) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // in the error
  };
  // Most rows need only a fragment of the message. In the 1e999 row six bytes come before the
  // number, hence offset 6 and column 7. The 70 open brackets pass the depth limit before the text
  // ends, so depth is reported and not the missing end.
  const Case cases[] = {
      {"truncated by a crash", "{\n  \"a\": 1,\n  \"b\": 0.", "line 3"},
      {"not JSON", "volume=1\n", "line 1, column 1"},
      {"empty file", "", "the file is empty"},
      {"an array, not an object", "[1, 2]", "expected an object"},
      {"a number too large for a double", "{\"a\": 1e999}", "line 1, column 7 (byte offset 6): the number 1e999 is too large"},
      {"nested past the limit", "{\"a\": " + std::string(70, '['), "values are nested more than 64 levels deep"},
      {"not UTF-8", "{\"a\": \"\xFF\"}", "ill-formed UTF-8"},
      {"zeroed", std::string(40, '\0'), "line 1, column 1"},
      {"over its size limit", "{\"a\": \"" + std::string(300 * 1024, 'x') + "\"}", "more than a preference file may"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    TempFolder folder;
    const auto file = folder / "prefs.json";
    PreferenceStore store(file);
    // The store is built before the file exists and holds this value in memory alone. If the key
    // is gone after Load, Load has cleared what was there.
    store.SetInt("a", 1);
    std::ofstream(file, std::ios::binary) << row.text;
    LogLines recorder;

    Status loaded = store.Load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find(file.string()), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find(row.expected), std::string::npos) << loaded.Error();
    EXPECT_TRUE(recorder.Has(log::Level::Error, {file.string(), row.expected, "kept aside"}));
    EXPECT_FALSE(store.HasKey("a")) << "the store starts empty";
    EXPECT_FALSE(std::filesystem::exists(file));
    // The kept copy has to match byte for byte, also for the zeroed file and the one over the size
    // limit.
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt").Value(), row.text);

    store.SetInt("a", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 5);
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt").Value(), row.text) << "the kept copy is never overwritten";
  }
}

TEST_F(PlayerPrefsTest, ASecondCorruptFileDoesNotOverwriteTheFirstCopy) {
  // Building a store is enough to load the file and set it aside. The first copy takes the name
  // .corrupt, so the second has to move on to .corrupt.2.
  WriteRaw("first damage");
  (void)PreferenceStore(File());
  WriteRaw("second damage");
  (void)PreferenceStore(File());
  EXPECT_EQ(ReadFile(m_temp / "prefs.json.corrupt").Value(), "first damage");
  EXPECT_EQ(ReadFile(m_temp / "prefs.json.corrupt.2").Value(), "second damage");
}

TEST_F(PlayerPrefsTest, UnsupportedValuesAreSkippedAndTheOriginalIsCopiedAside) {
  // The text is valid JSON, so the usable entries are kept. The others have a type that
  // preferences do not hold or, like 4294967296, do not fit an int.
  const std::string text = R"({"good": 4, "flag": true, "list": [1], "huge": 4294967296, "name": "ok"})";
  WriteRaw(text);
  LogLines recorder;
  PreferenceStore store(File());
  EXPECT_EQ(store.GetInt("good"), 4);
  EXPECT_EQ(store.GetString("name"), "ok");
  EXPECT_FALSE(store.HasKey("flag"));
  EXPECT_TRUE(recorder.Has(log::Level::Error, {File().string(), "\"flag\" (boolean)", "\"list\" (array)",
                                               "\"huge\" (integer out of range)"}));
  EXPECT_EQ(ReadFile(m_temp / "prefs.json.corrupt").Value(), text);
  // Dirty right after loading, because the store in memory no longer matches the text it was read
  // from.
  EXPECT_TRUE(store.IsDirty());
}

// A writer killed at a random moment of its save loop: afterwards the store holds one complete
// generation (counter and payload agree), never a mix or garbage.
TEST_F(PlayerPrefsTest, KilledWriterLeavesOldOrNewValuesNeverGarbage) {
  // The rounds share one file, so each later writer starts from whatever the killed one before it
  // left behind.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // The child sends one byte through this pipe after its second save, so the parent does not
    // kill it before a complete file exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: it loops until it is killed or ends through _exit. That
    // skips the destructors of objects copied by fork, such as m_temp, and keeps the child out of
    // the rest of the test.
    if (child == 0) {
      ::close(ready[0]);
      PreferenceStore store(File());
      for (int generation = 1;; ++generation) {
        store.SetInt("generation", generation);
        // The letter follows from the counter: generation 2 gives 'c' and generation 27 gives 'b'.
        // The length makes each save longer, so a kill is more likely to land inside one.
        store.SetString("payload", std::string(200000, static_cast<char>('a' + generation % 26)));
        // Division by 8 only shifts the binary exponent, so the ratio can be compared exactly
        // later.
        store.SetFloat("ratio", static_cast<float>(generation) / 8.0f);
        if (!store.Save()) ::_exit(3);
        if (generation == 2) (void)!::write(ready[1], "x", 1);
      }
    }
    ::close(ready[1]);
    char signal = 0;
    // The parent has closed its own write end by now. If the child dies early, the read returns 0
    // and the test fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the writer never saved twice";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(500 + round * 3000));
    ::kill(child, SIGKILL);
    // The pause before the kill grows from 500 microseconds in round 0 to 21500 in round 7, so the
    // rounds stop the writer at different points.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A failed save makes the child exit with code 3, which is a normal exit and not a signal, and
    // so fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;

    LogLines recorder;
    PreferenceStore store(File());
    const int generation = store.GetInt("generation");
    // The byte was sent after save 2, so a lower number would mean that a finished save was lost.
    ASSERT_GE(generation, 2);
    // Payload and ratio are worked out again from the loaded counter, so values from two different
    // saves would not agree.
    EXPECT_EQ(store.GetString("payload"), std::string(200000, static_cast<char>('a' + generation % 26)));
    EXPECT_EQ(store.GetFloat("ratio"), static_cast<float>(generation) / 8.0f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(recorder.lines.empty()) << recorder.lines.front().second;
    // Comes after the store was opened, since opening it is what clears leftover temporaries.
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.path())) {
      EXPECT_EQ(entry.path().filename(), "prefs.json") << "a leftover temporary was not removed";
    }
  }
}

TEST_F(PlayerPrefsTest, LeftoverHalfWrittenTemporaryIsIgnoredAndRemoved) {
  // Sets up what a writer killed before its final rename leaves: a complete older file and a newer
  // temporary that breaks off in the middle.
  WriteRaw(R"({"generation": 7})");
  std::ofstream(m_temp / "prefs.json.tmp.Qx81Zp") << R"({"generation": 8, "payl)";
  PreferenceStore store(File());
  EXPECT_EQ(store.GetInt("generation"), 7);
  EXPECT_FALSE(std::filesystem::exists(m_temp / "prefs.json.tmp.Qx81Zp"));
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndStaysDirtyForTheNextTry) {
  // The folder "gone" does not exist yet. Building the store and setting a value still work, and
  // the problem first shows on Save.
  const auto file = m_temp / "gone" / "prefs.json";
  PreferenceStore store(file);
  store.SetInt("a", 1);
  Status status = store.Save();
  ASSERT_FALSE(status);
  EXPECT_NE(status.Error().find(file.string()), std::string::npos) << status.Error();
  EXPECT_TRUE(store.IsDirty());

  // The value is not set again, so the second save has to write what the failed one left in
  // memory.
  std::filesystem::create_directory(m_temp / "gone");
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(PreferenceStore(file).GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, ClassWideStoreLivesInTheDataFolder) {
  DataFolder::SetPath(m_temp / "data");
  // Drops any store that an earlier test left loaded, so that the next call opens one in the
  // folder just set.
  PlayerPrefs::Use(nullptr);
  PlayerPrefs::SetFloat("sfx", 0.25f);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(std::filesystem::exists(m_temp / "data" / "prefs.json"));

  PlayerPrefs::Use(nullptr);  // drops the loaded store: the next use reads the file again
  EXPECT_EQ(PlayerPrefs::GetFloat("sfx"), 0.25f);

  PreferenceStore replacement(m_temp / "other.json");
  // Values set through PlayerPrefs land in this very object. It is local, so Use(nullptr) has to
  // follow before it goes out of scope.
  PlayerPrefs::Use(&replacement);
  PlayerPrefs::SetInt("x", 1);
  EXPECT_EQ(replacement.GetInt("x"), 1);
  PlayerPrefs::Use(nullptr);
  DataFolder::Reset();
}

}  // namespace
}  // namespace engine
