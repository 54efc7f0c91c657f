// The one-bomb placement that the script step `place-bombs losing` and the autoplay's
// `--autoplay-lose-first` use to lose a level, played on every shipped level under the replay
// seeds: where a placement is chosen, the level is lost; where none is, the reason is given.
#include "content_paths.h"

#include "app/autoplay/level_lab.h"
#include "app/autoplay/losing_bomb.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/level/level_file.h"
#include "platform/log/log.h"

namespace contenttest {
namespace {

using namespace Tolvek;

class LosingBomb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::log::ConfigureLogging("", false); }
  static void TearDownTestSuite() { engine::log::ConfigureLogging("", true); }
};

TEST_F(LosingBomb, TheChosenBombLosesEveryShippedLevelItIsChosenFor) {
  LevelLab lab(ShippedConfiguration().config, ShippedConfiguration().assets);
  int chosen = 0;
  const auto& levels = ShippedConfiguration().assets.gameLevels;
  ASSERT_FALSE(levels.empty());
  for (const std::string& name : levels) {
    auto level = LoadLevelFile(LevelsFolder() / (name + ".json"));
    ASSERT_TRUE(level.IsOk()) << level.Error();
    // Build seeds beyond the replay ones: the autoplay builds levels under its own.
    for (uint64_t seed : {ReplaySeeds()[0], ReplaySeeds()[1], uint64_t{3}, uint64_t{4}}) {
      SCOPED_TRACE(name + ", seed " + std::to_string(seed));
      LosingBombChoice choice;
      LabOptions options;
      options.seed = seed;
      options.onPlaced = [](Level&) { GameplayRandom::Seed(kLosingBoomSeed); };
      options.chooseBombs = [&choice](Level& played) {
        choice = ChooseLosingBomb(played);
        return choice.bomb ? std::vector<SolutionBomb>{*choice.bomb} : std::vector<SolutionBomb>{};
      };
      const LabOutcome outcome = lab.Play(level.Value(), {}, options);
      if (!choice.bomb) {
        EXPECT_FALSE(choice.why.empty());
        EXPECT_EQ(outcome.bombsPlaced, 0);
        continue;
      }
      chosen += seed == ReplaySeeds()[0];
      EXPECT_EQ(outcome.bombsPlaced, 1) << outcome.error;
      EXPECT_EQ(outcome.result, LabOutcome::Result::Lost)
          << ResultName(outcome.result) << " " << outcome.error << " with " << choice.why << "; highest point "
          << outcome.finalHeight << " m, target " << outcome.targetHeight << " m";
    }
  }
  // Most levels have more than one structure over the line; the single towers have none.
  EXPECT_GE(chosen * 2, static_cast<int>(levels.size())) << chosen << " of " << levels.size() << " levels";
}

}  // namespace
}  // namespace contenttest
