// The autoplay boots the whole game headless and plays the first levels of the rotation through
// the game flow with their stored placements; it reports each level and leaves no data behind.
#include "app/autoplay/autoplay.h"
#include "platform/device/device.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace Tolvek;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t AutoplayFolders() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    count += entry.path().filename().string().rfind("tumbledown-autoplay-", 0) == 0;
  }
  return count;
}

TEST(Autoplay, PlaysTheFirstLevelsInOrderAndWinsThem) {
  const size_t foldersBefore = AutoplayFolders();
  std::ostringstream out;
  const int code = RunAutoplay(3, out);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u) << out.str();
  EXPECT_EQ(code, 0) << out.str();
  const char* names[] = {"level_01", "level_02", "level_03"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(lines[i].rfind(std::string(names[i]) + ": bombs ", 0), 0u);
    EXPECT_NE(lines[i].find(", won, "), std::string::npos);
  }
  EXPECT_EQ(lines[3].rfind("autoplay: 3/3 levels won", 0), 0u);
  EXPECT_EQ(AutoplayFolders(), foldersBefore) << "the temporary data folder was left behind";
}

TEST(Autoplay, ALevelThatIsNotDecidedMakesTheRunFail) {
  testsupport::TempFolder data;
  ASSERT_TRUE(engine::StartDevice({.dataDir = data.path().string(), .logToConsole = false}).IsOk());
  auto loaded = LoadConfiguration();
  ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
  // No time to fall: the height goal cannot decide within 1 s of game time.
  AutoplayOptions options;
  options.levelCount = 1;
  options.maxSecondsPerLevel = 1.0f;
  std::ostringstream out;
  const AutoplayReport report = Autoplay(loaded.Value(), options, &out);
  ASSERT_TRUE(report.booted) << report.error;
  ASSERT_EQ(report.levels.size(), 1u);
  EXPECT_FALSE(report.levels[0].decided);
  EXPECT_FALSE(report.allWon());
  EXPECT_NE(out.str().find("level_01: bombs 1/1, undecided"), std::string::npos) << out.str();
  engine::StopDevice();
}

}  // namespace
