// Autoplay: boots the whole game headless (the application manager's boot, the main scene with
// its gameplay and interface, the level rotation) and plays levels through the interface as a
// player would, with the script runner's steps (app/script/script_runner.h): tap the start
// button, touch in the level file's stored bombs, tap the boom button (or press space while bombs
// are to spare: the button only shows once all are placed), wait for the height goal's
// decision, then read the reward the end screen shows, tap the button that goes on from it
// (collect, next, no thanks, retry) and wait for the next level, checking what reached the
// wallet. With `loseFirst` each level's first attempt is lost on purpose with one bomb whose cut
// leaves the building over the line (app/autoplay/losing_bomb.h), the lose popup's free second
// chance (or the choice it offers instead) is taken, and the level is then won. Prints one line
// per level and a summary:
//
//   level_02: bombs 2/2, won, 5.82 s, +100 shown, +100 paid (first attempt lost, "retryFakeRVBtn")
//   level_03: bombs 1/1, won, 4.10 s, +150 shown, +150 paid (bought Upgrade0 for 50, Skin_Ninja for 250)
//   ...
//   autoplay: 15/15 levels won, 118.4 s simulated in 9.6 s, peak memory 71 MB; rewards shown 1500, wallet +1500
//
// Like every run it keeps the player's data in the data folder of the device (saves included),
// so a second run goes on from where the first one left the rotation. The gameplay's random
// numbers are seeded before each level is built, so a run from the same data is the same every
// time.
#pragma once

#include "config/config_loader.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Tolvek {

// What --autoplay-spend bought on the menu before a level: an upgrade card's next level or a
// shop item.
struct AutoplayPurchase {
  std::string name;  // the upgrade ("Upgrade1") or the item ("Skin_Ninja")
  bool upgrade = false;
  uint64_t price = 0;   // what left the wallet
  int32_t level = 0;    // an upgrade's level once bought
};

struct AutoplayLevel {
  std::string name;
  int bombsPlaced = 0;
  int bombStock = 0;
  bool decided = false;
  bool won = false;
  float seconds = 0.0f;  // game seconds from the start of the level to its decision
  // PhysicsWorld::StateHash() at the decision: the same in two builds only when the collapse
  // was simulated bit for bit alike.
  uint64_t physicsHash = 0;
  std::string error{};   // why the level could not be played
  // The reward the end screen showed ("+N"; -1 when none was shown) and what reached the wallet
  // from the tap that left it.
  int64_t rewardShown = -1;
  int64_t credited = 0;
  // With loseFirst: the first attempt was lost and left through this button; or why it was not.
  bool firstAttemptLost = false;
  std::string secondChance{};
  std::string loseNote{};
  std::vector<AutoplayPurchase> purchases{};  // with spend, before the level started
};

struct AutoplayReport {
  std::vector<AutoplayLevel> levels;
  bool booted = false;
  std::string error{};  // why the game did not boot
  double wallSeconds = 0.0;
  long peakMemoryKiB = 0;  // VmHWM of this process after the run (0 when unknown)
  // The main currency's balance when the first level was decided and when the run ended.
  uint64_t startBalance = 0;
  uint64_t endBalance = 0;
  // What the upgrades and the shop visits of --autoplay-spend took from that balance meanwhile.
  uint64_t spent = 0;

  bool allWon() const;
  // The sum of the rewards shown (levels that showed none count 0).
  uint64_t rewardsShown() const;
};

struct AutoplayOptions {
  int levelCount = 15;
  uint64_t seed = 1;                 // the level at rotation step i is built after Seed(seed + i)
  float maxSecondsPerLevel = 60.0f;  // game seconds before a level counts as undecided
  bool loseFirst = false;            // lose each level's first attempt, take the second chance, win
  // Spend as a player would on the menu, before each level: tap the card of the cheapest upgrade
  // the balance pays (its level must rise by one for exactly its price), then, when a random
  // item of some shop category is affordable, open the shop, buy it there (it is equipped) and
  // come back.
  bool spend = false;
};

// Plays in this process with the given configuration; the device (data folder) must be started.
AutoplayReport Autoplay(const LoadedConfiguration& loaded, const AutoplayOptions& options, std::ostream* out);

// The buttons the autoplay taps, each list in order of preference: a node name (push buttons'
// nodes are named after their field) or a label.
extern const std::vector<std::string> kAutoplayStartButtons;
extern const std::vector<std::string> kAutoplayBoomButtons;
extern const std::vector<std::string> kAutoplayContinueButtons;
// The lose popup's free (or subscriber's) second chance, the skip where only that is offered,
// then the ways on without a chance.
extern const std::vector<std::string> kAutoplaySecondChanceButtons;

// The `--autoplay N` entry (`spend`: `--autoplay-spend`), on the device already started by the caller (its data folder is the
// player's): loads the authored configuration (level files checked), plays N levels and prints
// the lines above to `out`. Returns 0 when every level was won and the wallet got exactly the
// rewards shown, 1 otherwise, 2 when the game could not boot.
int RunAutoplay(int levelCount, std::ostream& out, bool loseFirst = false, bool spend = false);

// Peak resident memory of this process (VmHWM in /proc/self/status), in KiB; 0 when unknown.
long PeakMemoryKiB();

}  // namespace Tolvek
