/*
 * Puts a background file writer to work in a temporary folder and checks what is on disk once its
 * queue has drained. The tests queue writes and then wait, through Finish or the writer's
 * destructor, before they compare final contents. One test also reads the file from a second
 * thread while writes are pending, to see that its contents never step backwards. Write itself
 * reports no failure here; failures are collected with TakeFailure after the wait.
 */
#include "platform/device/background_file_writer.h"

#include "platform/device/atomic_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using testsupport::TempFolder;

// Pads to six characters, so 40 becomes "000040". The subtraction is unsigned: a number of more
// than six digits would wrap to a huge count and make the string constructor throw.
std::string Numbered(int number) {
  std::string text = std::to_string(number);
  return std::string(6 - text.size(), '0') + text;
}

int CountEntries(const std::filesystem::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(BackgroundFileWriter, FinishWaitsForEveryQueuedWriteAndEachFileEndsWithItsNewestBytes) {
  TempFolder folder;
  BackgroundFileWriter writer;
  EXPECT_TRUE(writer.Idle());
  for (int i = 1; i <= 40; ++i) {
    writer.Write(folder / "a.sav", "a" + Numbered(i));
    // Since 40 % 4 is 0, the last number written to b.sav is also 40.
    if (i % 4 == 0) writer.Write(folder / "b.sav", "b" + Numbered(i));
  }
  writer.Finish();
  EXPECT_TRUE(writer.Idle());
  EXPECT_EQ(ReadFile(folder / "a.sav").Value(), "a" + Numbered(40));
  EXPECT_EQ(ReadFile(folder / "b.sav").Value(), "b" + Numbered(40));
  EXPECT_EQ(CountEntries(folder.path()), 2) << "no temporary file may stay behind";
  EXPECT_TRUE(writer.TakeFailure());
}

// A reader watching the file while writes pour in must never see it go back to older bytes:
// writes land in order and a dropped write is only ever an older one.
TEST(BackgroundFileWriter, AFileNeverGoesBackToOlderBytes) {
  TempFolder folder;
  const auto path = folder / "record.sav";
  BackgroundFileWriter writer;
  // Lands number 0 first, so the file exists before the reader makes its first read.
  writer.Write(path, Numbered(0));
  writer.Finish();

  std::atomic<bool> done{false};
  std::vector<int> seen;
  // Reads at least once, however late the thread gets to run on a busy machine.
  std::thread reader([&] {
    do {
      auto bytes = ReadFile(path);
      if (bytes && bytes.Value().size() == 6) seen.push_back(std::stoi(bytes.Value()));
    } while (!done.load());
  });
  constexpr int kLast = 300;
  for (int i = 1; i <= kLast; ++i) writer.Write(path, Numbered(i));
  writer.Finish();
  // Set only after Finish, so the reader polls through the whole run of writes. The vector has no
  // lock and may be read only after the join.
  done = true;
  reader.join();

  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) {
    // Repeats and gaps are fine: 0, 0, 7, 300 passes, while 7 then 5 fails.
    ASSERT_LE(seen[i - 1], seen[i]) << "read " << seen[i - 1] << " then " << seen[i];
  }
  EXPECT_EQ(ReadFile(path).Value(), Numbered(kLast));
}

TEST(BackgroundFileWriter, DestructionLandsTheQueuedWrites) {
  TempFolder folder;
  {
    // The scope ends the writer before the reads below. With no Finish call, the destructor alone
    // has to drain the queue.
    BackgroundFileWriter writer;
    writer.Write(folder / "one.sav", "first");
    writer.Write(folder / "two.sav", "second");
  }
  EXPECT_EQ(ReadFile(folder / "one.sav").Value(), "first");
  EXPECT_EQ(ReadFile(folder / "two.sav").Value(), "second");
}

TEST(BackgroundFileWriter, AFailedWriteIsReportedOnceNamingTheFileAndLaterWritesGoOn) {
  TempFolder folder;
  BackgroundFileWriter writer;
  // The folder "missing" is never created, so this write cannot succeed.
  writer.Write(folder / "missing" / "product.sav", "lost");
  writer.Write(folder / "kept.sav", "kept");
  writer.Finish();

  const Status failure = writer.TakeFailure();
  ASSERT_FALSE(failure);
  EXPECT_NE(failure.Error().find("missing/product.sav"), std::string::npos) << failure.Error();
  EXPECT_NE(failure.Error().find("No such file or directory"), std::string::npos) << failure.Error();
  EXPECT_TRUE(writer.TakeFailure()) << "a failure is reported once";
  EXPECT_EQ(ReadFile(folder / "kept.sav").Value(), "kept");
}

}  // namespace
}  // namespace engine
