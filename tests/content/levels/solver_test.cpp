// The level solver: structures, the order it tries pieces and heights in, searches on small
// levels whose answers are known (two free columns need two bombs; one bomb cannot win), and
// the bombs a finger can place from a level's in-game view.
#include "content_paths.h"

#include "level_solver/solver.h"
#include "level_solver/touch_reach.h"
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

// Both columns are 6 high and centred at 3, so they reach 6, twice the target height of 3. The hut
// is 1.5 high and already under the line, which makes it a decoy for the searches below. At x -4,
// 0 and 4 the three pieces stand clear of one another.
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
  // The cap is 0.5 high and centred at 6.25, so its underside lies at 6.0, exactly where the west
  // column ends (3 + 3). That contact joins the two, while east and hut stay alone.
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
  // Of the stack only top, from 2 to 3, rises past the line at 2. Bottom and middle carry it and
  // rank ahead of it, the lower one first; pebble stands apart at x 5 and carries nothing.
  level.targetHeight = 2.0f;
  level.pieces = {Box("top", {1, 1, 1}, {0, 2.5f, 0}, {0, 0}), Box("bottom", {1, 1, 1}, {0, 0.5f, 0}, {0, 0}),
                  Box("middle", {1, 1, 1}, {0, 1.5f, 0}, {0, 0}), Box("pebble", {1, 1, 1}, {5, 0.5f, 0}, {0, 0})};
  EXPECT_EQ(RankPieces(level), (std::vector<std::string>{"bottom", "middle", "top", "pebble"}));
  // Index 1 is bottom. A piece that cannot be selected drops out of the ranking, and the rest keep
  // their order.
  level.pieces[1].selectable = false;
  EXPECT_EQ(RankPieces(level), (std::vector<std::string>{"middle", "top", "pebble"}));
}

TEST(LevelSolver, HeightSamplesStartAtTheLowestPointOfTheBand) {
  const PieceDescription piece = Box("p", {1, 4, 1}, {0, 2, 0}, {-1.5f, 1.5f});
  // Four samples include both ends of the band, so the step is 3 / (4 - 1) = 1. A single sample
  // takes the low end, and a band of no width gives one height however many are asked for.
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
  // A stock of 3 leaves one bomb to spare, so an answer of two shows that the solver looks for the
  // fewest bombs. The confirming seeds differ from the search seeds, so the winner is also tried
  // on collapses it was not chosen by.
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
  // Results are matched by index, so forked workers must hand them back in the order of the
  // candidates, whatever order they finish in.
  for (size_t i = 0; i < here.size(); ++i) {
    EXPECT_EQ(here[i].wins, forked[i].wins);
    EXPECT_EQ(here[i].runs, forked[i].runs);
    EXPECT_FLOAT_EQ(here[i].meanFinalHeight, forked[i].meanFinalHeight);
  }
  // One column left standing, far from the other: never a win.
  EXPECT_EQ(here[1].wins, 0);
}

// From the in-game view a broad wall stands in front of one column; another column stands clear
// beside it.
LevelDescription HiddenColumn() {
  LevelDescription level;
  level.name = "hidden_column";
  level.bombStock = 2;
  level.targetHeight = 3.0f;
  level.ground = GroundDescription{40, 2, 0.0f};
  // The camera sits at z -14 and looks along z. The wall covers x -2 to 2 up to 6.5 and hides the
  // column 3 behind it, which is 0.8 wide and 6 high; the clear column starts at x 3.6, beyond the
  // wall's edge.
  level.cameras.inGame = CameraViewDescription{{0.0f, 3.0f, -14.0f}, {0.0f, 3.0f, 0.0f}, 50.0f};
  level.pieces = {Box("wall", {4.0f, 6.5f, 0.4f}, {0.0f, 3.25f, 0.0f}, {-2.0f, 0.0f}),
                  Box("hidden", {0.8f, 6.0f, 0.8f}, {0.0f, 3.0f, 3.0f}, {-2.6f, 0.0f}),
                  Box("clear", {0.8f, 6.0f, 0.8f}, {4.0f, 3.0f, 0.0f}, {-2.6f, 0.0f})};
  return level;
}

TEST_F(SolverSearch, OnlyPiecesInSightOfTheInGameViewCanBeTouched) {
  const LevelDescription level = HiddenColumn();
  const TouchReach reach = FindTouchReach(lab, level, 5);
  ASSERT_TRUE(reach.error.empty()) << reach.error;
  // A piece that no touch reaches has no entry at all, rather than an empty list of heights.
  EXPECT_FALSE(reach.heights.count("hidden"));
  ASSERT_TRUE(reach.heights.count("clear"));
  ASSERT_TRUE(reach.heights.count("wall"));
  const auto& heights = reach.heights.at("clear");
  EXPECT_EQ(heights.size(), 5u) << "the whole band of a column in plain sight";
  EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
  EXPECT_NEAR(heights.front(), -2.6f, 0.02f);
  EXPECT_NEAR(heights.back(), 0.0f, 0.02f);

  // Problems come in the order of the bombs, and a reachable bomb adds none: clear is skipped,
  // hidden becomes entry 0 and the unknown piece entry 1.
  const auto problems = UntouchableBombs(lab, level, {{"clear", -1.3f}, {"hidden", -1.3f}, {"nowhere", 0.0f}});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("no touch reaches piece \"hidden\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("nowhere@0: the level has no such piece"), std::string::npos) << problems[1];
  EXPECT_TRUE(UntouchableBombs(lab, level, {{"clear", -1.3f}, {"wall", -1.0f}}).empty());

  LevelDescription blind = level;
  // Reach is judged from the in-game view, so a level without one gives an error and not just an
  // empty result.
  blind.cameras.inGame.reset();
  EXPECT_FALSE(FindTouchReach(lab, blind, 2).error.empty());
}

TEST_F(SolverSearch, ATouchOnlySearchPlacesBombsOnlyWhereAFingerCan) {
  LevelDescription level = Columns(1);
  level.pieces.erase(level.pieces.begin() + 1);  // the west column and the hut
  // The band of west starts at -2.6, but the map offers -1.3 alone, so the height found below
  // shows that the map was obeyed. The options hold a pointer to the map, so it has to outlive the
  // call to Solve.
  const std::map<std::string, std::vector<float>> touch{{"west", {-1.3f}}, {"hut", {0.0f}}};
  SolverOptions options;
  options.seeds = {1, 2};
  options.workers = 2;
  options.touchHeights = &touch;
  const SolveReport report = Solve(lab, level, options);
  ASSERT_TRUE(report.winnable);
  ASSERT_EQ(report.best.bombs.size(), 1u);
  EXPECT_EQ(report.best.bombs[0].piece, "west");
  EXPECT_FLOAT_EQ(report.best.bombs[0].height, -1.3f) << "the one height a finger reaches";
}

}  // namespace
}  // namespace contenttest
