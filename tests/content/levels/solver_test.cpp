// The level solver: structures, the order it tries pieces and heights in, and searches on small
// levels whose answers are known (two free columns need two bombs; one bomb cannot win).
#include "content_paths.h"

#include "level_solver/solver.h"
#include "platform/log/log.h"

namespace contenttest {
namespace {

using namespace Tolvek;

PieceDescription Box(const std::string& id, glm::vec3 size, glm::vec3 centre, glm::vec2 band) {
  PieceDescription piece;
  piece.id = id;
  piece.size = size;
  piece.position = centre;
  piece.bombBand = band;
  return piece;
}

LevelDescription Columns(int stock) {
  LevelDescription level;
  level.name = "columns";
  level.bombStock = stock;
  level.targetHeight = 3.0f;
  level.ground = GroundDescription{40, 2, 0.0f};
  level.pieces = {Box("west", {0.8f, 6.0f, 0.8f}, {-4.0f, 3.0f, 0.0f}, {-2.6f, 0.0f}),
                  Box("east", {0.8f, 6.0f, 0.8f}, {4.0f, 3.0f, 0.0f}, {-2.6f, 0.0f}),
                  Box("hut", {1.5f, 1.5f, 1.5f}, {0.0f, 0.75f, 3.0f}, {0.0f, 0.0f})};
  return level;
}

TEST(LevelSolver, PiecesTouchingEachOtherFormOneStructure) {
  LevelDescription level = Columns(2);
  level.pieces.push_back(Box("cap", {0.8f, 0.5f, 0.8f}, {-4.0f, 6.25f, 0.0f}, {0.0f, 0.0f}));
  const auto structures = Structures(level);
  ASSERT_EQ(structures.size(), 3u);
  std::vector<size_t> sizes;
  for (const auto& s : structures) sizes.push_back(s.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 2}));
}

TEST(LevelSolver, PiecesHoldingMoreAboveTheLineComeFirstAndLowPiecesLast) {
  LevelDescription level;
  level.targetHeight = 2.0f;
  level.pieces = {Box("top", {1, 1, 1}, {0, 2.5f, 0}, {0, 0}), Box("bottom", {1, 1, 1}, {0, 0.5f, 0}, {0, 0}),
                  Box("middle", {1, 1, 1}, {0, 1.5f, 0}, {0, 0}), Box("pebble", {1, 1, 1}, {5, 0.5f, 0}, {0, 0})};
  EXPECT_EQ(RankPieces(level), (std::vector<std::string>{"bottom", "middle", "top", "pebble"}));
  level.pieces[1].selectable = false;
  EXPECT_EQ(RankPieces(level), (std::vector<std::string>{"middle", "top", "pebble"}));
}

TEST(LevelSolver, HeightSamplesStartAtTheLowestPointOfTheBand) {
  const PieceDescription piece = Box("p", {1, 4, 1}, {0, 2, 0}, {-1.5f, 1.5f});
  EXPECT_EQ(HeightSamples(piece, 4), (std::vector<float>{-1.5f, -0.5f, 0.5f, 1.5f}));
  EXPECT_EQ(HeightSamples(piece, 1), (std::vector<float>{-1.5f}));
  const PieceDescription flat = Box("f", {1, 0.5f, 1}, {0, 0.25f, 0}, {0.0f, 0.0f});
  EXPECT_EQ(HeightSamples(flat, 5), (std::vector<float>{0.0f}));
}

class SolverSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::log::ConfigureLogging("", false); }
  static void TearDownTestSuite() { engine::log::ConfigureLogging("", true); }
  LevelLab lab{ShippedConfiguration().config, ShippedConfiguration().assets};
};

TEST_F(SolverSearch, TwoFreeColumnsNeedTwoBombsAndTheHutNone) {
  SolverOptions options;
  options.seeds = {1, 2, 3};
  options.confirmSeeds = {4, 5};
  options.workers = 4;  // plays in forked workers
  const SolveReport report = Solve(lab, Columns(3), options);
  ASSERT_TRUE(report.winnable);
  EXPECT_EQ(report.fewestBombs, 2);
  ASSERT_EQ(report.best.bombs.size(), 2u);
  for (const auto& bomb : report.best.bombs) EXPECT_NE(bomb.piece, "hut");
  EXPECT_EQ(report.confirmWins, report.confirmRuns);
  EXPECT_EQ(report.best.wins, report.best.runs);
}

TEST_F(SolverSearch, OneBombForTwoColumnsIsReportedAsNotWinnable) {
  SolverOptions options;
  options.seeds = {1, 2};
  options.workers = 2;
  const SolveReport report = Solve(lab, Columns(1), options);
  EXPECT_FALSE(report.winnable);
  EXPECT_GT(report.plays, 0);
  EXPECT_LE(report.best.bombs.size(), 1u);
}

TEST_F(SolverSearch, WorkersReportWhatThisProcessPlays) {
  const LevelDescription level = Columns(2);
  const std::vector<std::vector<SolutionBomb>> candidates{{{"west", -2.0f}, {"east", -2.0f}}, {{"west", -2.0f}}};
  const auto here = EvaluateCandidates(lab, level, candidates, {7, 8}, 1, 40.0f);
  const auto forked = EvaluateCandidates(lab, level, candidates, {7, 8}, 3, 40.0f);
  ASSERT_EQ(here.size(), forked.size());
  for (size_t i = 0; i < here.size(); ++i) {
    EXPECT_EQ(here[i].wins, forked[i].wins);
    EXPECT_EQ(here[i].runs, forked[i].runs);
    EXPECT_FLOAT_EQ(here[i].meanFinalHeight, forked[i].meanFinalHeight);
  }
  // One column left standing, far from the other: never a win.
  EXPECT_EQ(here[1].wins, 0);
}

}  // namespace
}  // namespace contenttest
