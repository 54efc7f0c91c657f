// The autoplay boots the whole game headless and plays the first levels of the rotation through
// the interface with their stored placements; it reports each level and keeps the player's data
// in the data folder, so the next run goes on with the rotation.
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

TEST(Autoplay, PlaysTheFirstLevelsInOrderAndTheNextRunGoesOnFromTheSave) {
  testsupport::TempFolder data;
  ASSERT_TRUE(engine::StartDevice({.dataDir = data.path().string(), .logToConsole = false}).IsOk());
  std::ostringstream out;
  const int code = RunAutoplay(2, out);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_EQ(code, 0) << out.str();
  const char* names[] = {"level_01", "level_02"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(lines[i].rfind(std::string(names[i]) + ": bombs ", 0), 0u);
    EXPECT_NE(lines[i].find(", won, "), std::string::npos);
  }
  EXPECT_EQ(lines[2].rfind("autoplay: 2/2 levels won", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(data / "product.sav")) << "the wins reached the save file";

  // A second run in the same data folder picks the rotation up at the third level.
  std::ostringstream again;
  EXPECT_EQ(RunAutoplay(1, again), 0) << again.str();
  EXPECT_EQ(again.str().rfind("level_03: bombs 1/1, won, ", 0), 0u) << again.str();
  engine::StopDevice();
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
  EXPECT_NE(out.str().find("autoplay: 0/1 levels won"), std::string::npos) << out.str();
  engine::StopDevice();
}

// Every level of the rotation, its stored placement touched in from the in-game view, from a fresh
// player, once straight and once losing each first attempt: every level is won and the wallet gains
// exactly the rewards the end screens showed.
TEST(Autoplay, TheLevelsWithAndWithoutALostFirstAttemptPayExactlyTheRewardsShown) {
  struct Case {
    const char* name;
    bool loseFirst;
  };
  for (const Case& c : {Case{"straight", false}, Case{"losing first, with the free retry", true}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder data;
    ASSERT_TRUE(engine::StartDevice({.dataDir = data.path().string(), .logToConsole = false}).IsOk());
    auto loaded = LoadConfiguration();
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    LoadedConfiguration configuration = loaded.Value();
    // Ads on without an ad agent: one free retry, then the video retry is greyed and no thanks is
    // the way on.
    configuration.config.application.enableAds = c.loseFirst;
    configuration.config.application.enableFakeRV = true;
    AutoplayOptions options;
    options.levelCount = static_cast<int>(configuration.assets.gameLevels.size());
    options.loseFirst = c.loseFirst;
    std::ostringstream out;
    const AutoplayReport report = Autoplay(configuration, options, &out);
    engine::StopDevice();
    ASSERT_TRUE(report.booted) << report.error;
    ASSERT_EQ(report.levels.size(), static_cast<size_t>(options.levelCount)) << out.str();
    EXPECT_TRUE(report.allWon()) << out.str();
    EXPECT_EQ(report.levels.back().name, configuration.assets.gameLevels.back()) << "the last level too";
    int lostFirst = 0;
    std::vector<std::string> chances;
    for (const auto& level : report.levels) {
      SCOPED_TRACE(level.name);
      EXPECT_GT(level.rewardShown, 0) << "every win shows its reward";
      EXPECT_EQ(level.credited, level.rewardShown) << "and pays what it shows";
      lostFirst += level.firstAttemptLost;
      if (level.firstAttemptLost) chances.push_back(level.secondChance);
      EXPECT_EQ(level.firstAttemptLost || !level.loseNote.empty(), c.loseFirst);
    }
    EXPECT_EQ(report.endBalance, report.startBalance + report.rewardsShown()) << out.str();
    if (c.loseFirst) {
      EXPECT_GE(lostFirst * 2, options.levelCount) << out.str();
      ASSERT_FALSE(chances.empty());
      EXPECT_EQ(chances.front(), "retryFakeRVBtn") << "the first loss is retried for free";
      for (size_t i = 1; i < chances.size(); ++i) EXPECT_EQ(chances[i], "noThanksBtn") << "the free retry is used up";
    }
  }
}

}  // namespace
