// A process killed at a random moment while it saves must leave a save file that reads, holding
// either the record it was replacing or the new one.
#include "data_fixture.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace Tolvek {
namespace {

using testing::DataFixture;

// A record of the size the benchmarks use: 100 currencies, 50 purchases.
SavedDatas LargeRecord() {
  SavedDatas data;
  for (int i = 0; i < 100; ++i) data.currencyDictionary.Add("Currency" + std::to_string(i), 1000000ull * i);
  for (int i = 0; i < 50; ++i) data.iapSaveList.push_back("com.tumbledown.pack." + std::to_string(i));
  return data;
}

int CountTemporaries(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp.") != std::string::npos) ++count;
  }
  return count;
}

// Saves records numbered from `first` up, telling the parent each number once its save returned.
[[noreturn]] void SaveForever(const SavedDatas& base, std::uint32_t first, int reportFd) {
  SavedDatas data = base;
  for (std::uint32_t number = first; number < first + 1000000; ++number) {
    data.sessionCount = number;
    data.currencyDictionary["Currency1"] = number;
    if (!SavedDatas::SaveData(data)) _exit(3);
    if (::write(reportFd, &number, sizeof number) != sizeof number) _exit(4);
  }
  _exit(0);
}

class SaveUnderKill : public DataFixture {};

TEST_F(SaveUnderKill, AKilledSaveLeavesThePreviousOrTheNewRecord) {
  const SavedDatas base = LargeRecord();
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  std::uint32_t onDisk = 0;  // number of the record the main file holds (0: no file yet)
  int killsInsideAWrite = 0;
  int temporariesSoFar = 0;  // left by earlier kills

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      SaveForever(base, onDisk + 1, report[1]);
    }
    ::close(report[1]);
    ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with status " << status;

    std::uint32_t lastConfirmed = onDisk;
    std::uint32_t number = 0;
    while (::read(report[0], &number, sizeof number) == sizeof number) lastConfirmed = number;
    ::close(report[0]);

    const int temporaries = CountTemporaries(m_folder.path());
    if (temporaries > temporariesSoFar) ++killsInsideAWrite;
    temporariesSoFar = temporaries;
    if (lastConfirmed == 0 && !std::filesystem::exists(MainFile())) continue;  // killed before any save

    auto read = ReadSaveFile(MainFile());
    ASSERT_TRUE(read) << read.Error();
    const std::uint32_t loaded = read.Value().sessionCount;
    // The save after the last confirmed one may have finished its rename before the kill.
    EXPECT_TRUE(loaded == lastConfirmed || loaded == lastConfirmed + 1)
        << "loaded " << loaded << ", last confirmed " << lastConfirmed;
    EXPECT_EQ(*read.Value().currencyDictionary.Find("Currency1"), loaded) << "the record is whole";
    EXPECT_EQ(read.Value().currencyDictionary.Count(), 100u);
    onDisk = loaded;
  }
  EXPECT_GT(killsInsideAWrite, 0) << "no kill landed inside a write; the test proved nothing";
  ::testing::Test::RecordProperty("killsInsideAWrite", killsInsideAWrite);

  // The next boot's load finds the last record and clears what the killed saves left behind.
  const SavedDatas loaded = SavedDatas::LoadDatas(m_datas);
  EXPECT_EQ(loaded.sessionCount, onDisk);
  EXPECT_EQ(CountTemporaries(m_folder.path()), 0);
}

}  // namespace
}  // namespace Tolvek
