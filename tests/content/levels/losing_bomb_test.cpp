// The one-bomb placement that the script step `place-bombs losing` and the autoplay's
// `--autoplay-lose-first` use to lose a level, played on every shipped level under the replay
// seeds: where a placement is chosen, the level is lost; where none is, the reason is given.
#include "content_paths.h"

#include "app/autoplay/level_lab.h"
#include "app/autoplay/losing_bomb.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/level/level_file.h"
#include "level_solver/solver.h"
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

// Where no losing bomb is chosen, none exists: one bomb anywhere on the level's band wins it (the
// shake the cut pieces get topples what stands over the line, or what leans on it falls with it).
TEST_F(LosingBomb, ALevelWithoutALosingBombIsWonByOneBombAnywhereOnItsBands) {
  LevelLab lab(ShippedConfiguration().config, ShippedConfiguration().assets);
  int without = 0;
  for (const std::string& name : ShippedConfiguration().assets.gameLevels) {
    auto level = LoadLevelFile(LevelsFolder() / (name + ".json"));
    ASSERT_TRUE(level.IsOk()) << level.Error();
    LosingBombChoice choice;
    LabOptions look;
    look.maxSeconds = 0.1f;
    look.chooseBombs = [&choice](Level& played) {
      choice = ChooseLosingBomb(played);
      return std::vector<SolutionBomb>{};
    };
    lab.Play(level.Value(), {}, look);
    if (choice.bomb) continue;
    ++without;
    for (const PieceDescription& piece : level.Value().pieces) {
      if (!piece.selectable) continue;
      for (float height : HeightSamples(piece, 4)) {
        for (uint64_t seed : ReplaySeeds()) {
          SCOPED_TRACE(name + ": " + piece.id + "@" + std::to_string(height) + ", seed " + std::to_string(seed));
          LabOptions options;
          options.seed = seed;
          options.onPlaced = [](Level&) { GameplayRandom::Seed(kLosingBoomSeed); };
          const LabOutcome outcome = lab.Play(level.Value(), {{piece.id, height}}, options);
          EXPECT_EQ(outcome.result, LabOutcome::Result::Won)
              << ResultName(outcome.result) << " " << outcome.error << "; the level has no losing bomb: " << choice.why;
        }
      }
    }
  }
  EXPECT_GE(without, 1) << "the first level, a single tower, has none";
}

}  // namespace
}  // namespace contenttest
