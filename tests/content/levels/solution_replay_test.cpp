// Every level file's stored solution, replayed headless through the game flow (the main scene's
// gameplay, the game manager's rotation, the bomb manager, the height goal), wins; and the
// replay harness itself tells a loss and a bad placement from a win.
#include "content_paths.h"

#include "app/autoplay/level_lab.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_file.h"
#include "platform/physics/rigidbody.h"
#include "platform/log/log.h"

namespace contenttest {
namespace {

using namespace Tolvek;

class LevelReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::log::ConfigureLogging("", false); }
  static void TearDownTestSuite() { engine::log::ConfigureLogging("", true); }

  LevelLab Lab() { return LevelLab(ShippedConfiguration().config, ShippedConfiguration().assets); }

  // Two free-standing columns, each brought under the line by one low cut.
  static LevelDescription TwoColumns() {
    LevelDescription level;
    level.name = "two_columns";
    level.bombStock = 2;
    level.targetHeight = 3.0f;
    level.ground = GroundDescription{40, 2, 0.0f};
    for (float x : {-4.0f, 4.0f}) {
      PieceDescription column;
      column.id = x < 0.0f ? "west" : "east";
      column.size = {0.8f, 6.0f, 0.8f};
      column.position = {x, 3.0f, 0.0f};
      column.bombBand = {-2.6f, 0.0f};
      level.pieces.push_back(column);
    }
    level.solution = {{"west", -2.0f}, {"east", -2.0f}};
    return level;
  }
};

TEST_F(LevelReplay, EveryLevelFileIsWonByItsStoredSolution) {
  LevelLab lab = Lab();
  const auto files = LevelFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    auto level = LoadLevelFile(path);
    ASSERT_TRUE(level.IsOk()) << level.Error();
    for (uint64_t seed : ReplaySeeds()) {
      SCOPED_TRACE(path.filename().string() + ", seed " + std::to_string(seed));
      const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, {.seed = seed});
      EXPECT_EQ(outcome.result, LabOutcome::Result::Won)
          << ResultName(outcome.result) << " " << outcome.error << "; highest point " << outcome.finalHeight
          << " m, target " << outcome.targetHeight << " m";
      EXPECT_EQ(outcome.bombsPlaced, static_cast<int>(level.Value().solution.size()));
      EXPECT_LE(outcome.finalHeight, level.Value().targetHeight);
    }
  }
}

TEST_F(LevelReplay, TheSameSeedPlaysTheSameCollapse) {
  LevelLab lab = Lab();
  const LevelDescription level = TwoColumns();
  const LabOutcome first = lab.Play(level, level.solution, {.seed = 5});
  const LabOutcome second = lab.Play(level, level.solution, {.seed = 5});
  EXPECT_EQ(first.result, second.result);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.finalHeight, second.finalHeight);
}

// The levels' bonus characters stand where the stored collapse reaches them: in every such level
// at least one is crushed, and each crushed one pays its coins into the attempt (ten flights of
// twice the bonus).
TEST_F(LevelReplay, TheStoredCollapseCrushesTheLevelsCharactersAndTheyPay) {
  LevelLab lab = Lab();
  const int32_t perCharacter = 10 * 2 * static_cast<int32_t>(ShippedConfiguration().config.game.bonusCurrency);
  int levelsWithCharacters = 0;
  for (const auto& path : LevelFiles()) {
    auto level = LoadLevelFile(path);
    ASSERT_TRUE(level.IsOk()) << level.Error();
    if (level.Value().characters.empty()) continue;
    ++levelsWithCharacters;
    SCOPED_TRACE(path.filename().string());
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, {.seed = ReplaySeeds().front()});
    EXPECT_EQ(outcome.characters, static_cast<int>(level.Value().characters.size()));
    EXPECT_GE(outcome.charactersCrushed, 1);
    EXPECT_GE(outcome.coins, perCharacter * outcome.charactersCrushed);
  }
  EXPECT_GE(levelsWithCharacters * 3, static_cast<int>(LevelFiles().size()));  // a third of them or more
}

// Ragdolls fall the same way for the same seed: the crushed characters' parts end where they
// ended before, to the bit.
TEST_F(LevelReplay, CrushedCharactersFallTheSameWayEveryTime) {
  LevelLab lab = Lab();
  auto level = LoadLevelFile(LevelsFolder() / "level_08.json");
  ASSERT_TRUE(level.IsOk()) << level.Error();
  ASSERT_FALSE(level.Value().characters.empty());
  auto play = [&] {
    std::vector<glm::vec3> parts;
    LabOptions options;
    options.seed = 3;
    options.onEnd = [&parts](Level& played) {
      for (auto* body : played.node().GetComponentsInChildren<engine::Rigidbody>(true)) {
        if (body->node().layer() == GameplayLayers::kCharacter) parts.push_back(body->node().position());
      }
    };
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, options);
    EXPECT_EQ(outcome.charactersCrushed, outcome.characters);
    return std::make_pair(outcome.finalHeight, parts);
  };
  const auto first = play();
  const auto second = play();
  ASSERT_FALSE(first.second.empty());
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(LevelReplay, AColumnLeftStandingLosesAfterTheDefeatTimer) {
  LevelLab lab = Lab();
  const LevelDescription level = TwoColumns();
  const LabOutcome both = lab.Play(level, level.solution);
  EXPECT_EQ(both.result, LabOutcome::Result::Won);
  const LabOutcome one = lab.Play(level, {level.solution.front()});
  EXPECT_EQ(one.result, LabOutcome::Result::Lost);
  EXPECT_GT(one.finalHeight, level.targetHeight);
  // Lost only once the defeat timer (6 s by default) ran out after the blast.
  EXPECT_GT(one.seconds, ShippedConfiguration().config.game.defeatTimer);
}

TEST_F(LevelReplay, PlacementsThePlayerCouldNotMakeAreErrorsNamingTheBomb) {
  LevelLab lab = Lab();
  const LevelDescription level = TwoColumns();
  struct Case {
    const char* what;
    std::vector<SolutionBomb> bombs;
    const char* message;
  };
  const Case cases[] = {
      {"unknown piece", {{"north", 0.0f}}, "no piece \"north\""},
      {"two bombs on one piece", {{"west", -2.0f}, {"west", -1.0f}}, "already carries a bomb"},
      {"more bombs than the stock", {{"west", -2.0f}, {"east", -2.0f}, {"west", 0.0f}}, "already carries a bomb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LabOutcome outcome = lab.Play(level, c.bombs);
    EXPECT_EQ(outcome.result, LabOutcome::Result::Error);
    EXPECT_NE(outcome.error.find(c.message), std::string::npos) << outcome.error;
  }
  LevelDescription small = level;
  small.bombStock = 1;
  const LabOutcome short_ = lab.Play(small, level.solution);
  EXPECT_EQ(short_.result, LabOutcome::Result::Error);
  EXPECT_NE(short_.error.find("no bomb left"), std::string::npos) << short_.error;
  EXPECT_EQ(short_.bombsPlaced, 1);
}

}  // namespace
}  // namespace contenttest
