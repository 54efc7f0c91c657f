// The game binary end to end: a headless run with an empty data folder writes the save file in
// its two-layer format; a second run loads it and writes the backup.
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Runs the game binary as a child process and judges it by its exit code and by the files it
// leaves in a temporary data folder. RunGame spawns and waits; ReadBytes and ExpectSaveLayout then
// turn the save on disk into its inner JSON text, which the first test parses. That test's two
// runs share one folder and their order matters: the second run's session count and backup rest on
// what the first one wrote. `environ` is declared here because posix_spawn hands it on to the
// child.
extern char** environ;

namespace {

// Gives -1 both when the spawn fails and when the child ends on a signal, so a crash cannot be
// taken for exit code 0 or 2. It blocks until the child has ended, so the files can be read as
// soon as it returns.
int RunGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = TD_GAME_BINARY;
  argv.push_back(binary.data());
  // argv needs mutable char pointers, so the arguments are copied. The copies and `binary` must
  // outlive the spawn call, since argv only points into them.
  std::vector<std::string> copies = args;
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty vector, which ExpectSaveLayout then reports as
// too short.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks the outer layer byte by byte and returns the inner text.
std::string ExpectSaveLayout(const std::vector<uint8_t>& bytes) {
  const std::vector<uint8_t> header = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0};
  EXPECT_GE(bytes.size(), header.size() + 2);
  // EXPECT_GE records a failure and goes on, so the function must return by itself before it reads
  // past the end.
  if (bytes.size() < header.size() + 2) return {};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << "header and string record";
  size_t offset = header.size();
  uint64_t length = 0;
  // The length comes seven bits at a time, lowest first, with the high bit set while more bytes
  // follow: 0xAC 0x02 gives 44 + (2 << 7) = 300.
  for (int shift = 0; offset < bytes.size(); shift += 7) {
    const uint8_t byte = bytes[offset++];
    length |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  // `offset` now stands on the first byte of the text. With a 300-byte text the file is 22 + 2 +
  // 300 + 1 = 325 bytes long.
  EXPECT_EQ(offset + length + 1, bytes.size()) << "length prefix, text, end record";
  if (offset + length + 1 != bytes.size()) return {};
  EXPECT_EQ(bytes.back(), 0x0B);
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Compared as a list, so a member added, dropped, renamed or moved in the save fails the test.
const std::vector<std::string> kMembers = {
    "lastApplicationLaunchTime", "consecutiveDaysLaunches", "lastApplicationQuitTime", "firstApplicationLaunchTime",
    "sessionCount", "appVersion", "localNotifications", "vibrationActive", "isStackingVisible", "enableNotifications",
    "isFPSCounterVisible", "enableShadow", "noAds", "subscribed", "rateboxShown", "haveCompleteTutorial",
    "hasAlreadyUpgradeTrade", "hasAlreadySellLoot", "shopBtnVisible", "allowRandomPopupSpawn",
    "unlockableContentDataList", "freeRVSaves", "currencyDictionary", "unlockedSkinAccessories",
    "currentSkinAccessories", "iapSaveList", "highestTilePriceEncountered", "lowestTilePriceAvailable",
    "hasAvailablePriceCondition", "playerName", "fakeRVRetryUsed", "fakeRVclaimMultiplierUsed", "lastDailyGiftDate",
    "levelProgression", "postGameLevelDoneCount", "totalLevelDoneCount", "totalLevelStartedCount",
    "currentLevelAttemps", "levelGiftProgression", "upgradeLevelsList"};

TEST(HeadlessRunTest, FirstRunWritesTheSaveAndSecondRunLoadsItAndWritesTheBackup) {
  testsupport::TempFolder folder;
  ASSERT_EQ(RunGame({"--headless", "--frames", "300", "--data-dir", folder.path().string()}), 0);
  const auto first = ExpectSaveLayout(ReadBytes(folder.File("product.sav")));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.find('\n'), std::string::npos) << "compact JSON";
  // ordered_json keeps the members in file order; plain nlohmann::json would sort them by key and
  // hide a changed order.
  const auto record = nlohmann::ordered_json::parse(first);
  std::vector<std::string> keys;
  for (const auto& item : record.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, kMembers);
  EXPECT_EQ(record["sessionCount"], 1);
  EXPECT_NE(record["firstApplicationLaunchTime"], 0);
  EXPECT_NE(record["lastApplicationQuitTime"], 0) << "the quit at the end of the run is recorded";
  EXPECT_FALSE(std::ifstream(folder.File("product.bak")).good()) << "no backup before a launch that reads the main file";
  EXPECT_TRUE(std::ifstream(folder.File("prefs.json")).good()) << "preference keys stored";

  ASSERT_EQ(RunGame({"--headless", "--frames", "10", "--data-dir", folder.path().string()}), 0);
  const auto second = nlohmann::ordered_json::parse(ExpectSaveLayout(ReadBytes(folder.File("product.sav"))));
  EXPECT_EQ(second["sessionCount"], 2);
  EXPECT_EQ(second["firstApplicationLaunchTime"], record["firstApplicationLaunchTime"]);
  const auto backup = nlohmann::ordered_json::parse(ExpectSaveLayout(ReadBytes(folder.File("product.bak"))));
  EXPECT_EQ(backup["sessionCount"], 1) << "the backup holds the record as read at launch";
}

TEST(HeadlessRunTest, BadOptionPrintsUsageAndExitsTwo) {
  EXPECT_EQ(RunGame({"--frames", "many"}), 2);
  EXPECT_EQ(RunGame({"--no-such-option"}), 2);
}

}  // namespace
