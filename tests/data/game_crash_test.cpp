// The real game killed at random moments while it plays: the game binary plays levels through
// its autoplay on one data folder while this driver sends SIGKILL at random times (a fixed seed).
// After every kill each save and backup must pass `tumbledown save check`, the progress on disk
// never goes back by more than the level that was being played, and the last start carries on
// from the progress the kills left.
#include "data/save_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Tolvek {
namespace {

// Starts the game with `args`, its output thrown away; returns its process id.
pid_t StartGame(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    std::string binary = TD_GAME_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

int RunGame(const std::vector<std::string>& args) {
  const int status = WaitFor(StartGame(args));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Progress {
  std::int32_t levelProgression = 0;
  std::int32_t totalLevelDoneCount = 0;
};

TEST(GameCrash, KilledAtRandomMomentsItNeverLosesMoreThanTheLevelInPlay) {
  testsupport::TempFolder data;
  const std::string folder = data.path().string();
  const std::vector<std::string> play = {"--headless", "--autoplay", "40", "--data-dir", folder};
  // How long a start and two levels take on this build and machine, so that the kills land
  // during play however fast the build is (a sanitizer build is many times slower).
  testsupport::TempFolder probe;
  const auto probeStart = std::chrono::steady_clock::now();
  ASSERT_EQ(RunGame({"--headless", "--autoplay", "2", "--data-dir", probe.path().string()}), 0);
  const double twoLevels = std::chrono::duration<double>(std::chrono::steady_clock::now() - probeStart).count();
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> delay(0.1 * twoLevels, 1.5 * twoLevels);
  constexpr int kKills = 30;

  Progress best;
  std::int32_t farthest = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t game = StartGame(play);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay(random)));
    ::kill(game, SIGKILL);
    const int status = WaitFor(game);
    // The game may also have ended by itself: the progress the kills left can reach the end of the
    // campaign inside the kill window, where autoplay exits 1 on the level it cannot win. Anything
    // else (a crash, an error exit) is a failure.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) <= 1)) << status;

    for (const char* name : {"product.sav", "product.bak"}) {
      const auto file = data.path() / name;
      if (!std::filesystem::exists(file)) continue;
      EXPECT_EQ(RunGame({"save", "check", file.string()}), 0) << name << " fails the check";
    }
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
      EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << "no file was ever damaged: " << entry.path();
    }
    if (!std::filesystem::exists(data.path() / "product.sav")) continue;  // killed before the first save
    auto saved = ReadSaveFile(data.path() / "product.sav");
    ASSERT_TRUE(saved) << saved.Error();
    const Progress now{saved.Value().levelProgression, saved.Value().totalLevelDoneCount};
    EXPECT_GE(now.levelProgression, best.levelProgression - 1) << "the progress went back";
    EXPECT_GE(now.totalLevelDoneCount, best.totalLevelDoneCount - 1) << "won levels were lost";
    best.levelProgression = std::max(best.levelProgression, now.levelProgression);
    best.totalLevelDoneCount = std::max(best.totalLevelDoneCount, now.totalLevelDoneCount);
    // Past level_15 the campaign is over and a replayed level may be lost (autoplay exits 1): the
    // player starts over before a run gets there, so that every run ends by its kill.
    farthest = std::max(farthest, now.totalLevelDoneCount);
    if (now.totalLevelDoneCount >= 12 && kill + 1 < kKills) {
      for (const auto& entry : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(entry.path());
      best = {};
    }
  }
  EXPECT_GE(farthest, 2) << "the game never got far enough to test anything";

  // A start without a kill carries on from what the kills left and plays one more level (after
  // the campaign a replayed level may be lost: autoplay then exits 1). When the last kills all
  // landed before a first save (a start over just before them), one level played first makes one.
  if (!std::filesystem::exists(data.path() / "product.sav")) {
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "1", "--data-dir", folder}), 0);
  }
  auto before = ReadSaveFile(data.path() / "product.sav");
  ASSERT_TRUE(before) << before.Error();
  const int code = RunGame({"--headless", "--autoplay", "1", "--data-dir", folder});
  ASSERT_TRUE(code == 0 || code == 1) << code;
  auto after = ReadSaveFile(data.path() / "product.sav");
  ASSERT_TRUE(after) << after.Error();
  EXPECT_EQ(after.Value().totalLevelStartedCount, before.Value().totalLevelStartedCount + 1);
  EXPECT_EQ(after.Value().totalLevelDoneCount, before.Value().totalLevelDoneCount + (code == 0 ? 1 : 0));
  EXPECT_GE(after.Value().levelProgression, before.Value().levelProgression);
}

}  // namespace
}  // namespace Tolvek
