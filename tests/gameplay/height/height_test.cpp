// The height goal: the measurement, the victory and defeat timers, and the markers.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/height/height_plan.h"
#include "support/scratch_preferences.h"

namespace gameplaytest {
namespace {

// Builds a one-column level and moves the column by hand, so that measurement, verdict and markers
// can be tested without a real explosion. StartedLevel creates the manager, loads the level and
// starts play; a test then sets bombsHaveExploded itself, because the timers wait for it, and runs
// frames so that the checker measures. The verdict first marks the level as finished and reaches
// onLevelEnd after a short delay.
class HeightTest : public GameplayTest {
 protected:
  HeightTest() {
    assets.gameLevels = {"tiny_column"};
    levels->Add(TinyColumnLevel());
  }
  // A game with its level built and started; the column's top is at 3 m, the line at 2.5 m.
  Level* StartedLevel() {
    scene->CreateNode("GameManager")->AddComponent<QBXGameManager>();
    config.Initialize();
    Frames(3);
    GameManager::instance()->StartGame();
    return GameManager::instance()->level();
  }
  // Puts the column's top at `top` (its collider moves with its node).
  static void SetTop(Level* level, float top) {
    // The column's top lies 1.5 m above its node, so a top of 1.0 puts the node at y = -0.5.
    level->m_buildingElements[0]->node().SetPosition({0.0f, top - 1.5f, 0.0f});
  }
};

TEST_F(HeightTest, NothingIsDecidedBeforeTheBombsHaveExploded) {
  Level* level = StartedLevel();
  std::vector<bool> reports;
  auto subscription = HeightChecker::isDestructionValid.Subscribe([&](bool valid) { reports.push_back(valid); });
  SetTop(level, 1.0f);
  // Longer than both the 2 s victory timer and the 6 s defeat timer, with the top already under
  // the line, so a running timer would have decided by now.
  Seconds(10.0f);
  EXPECT_FALSE(level->gameIsFinished);
  EXPECT_TRUE(reports.empty());
  // The marker of the current height moves anyway.
  EXPECT_NEAR(level->heightChecker->m_currentHeightPlan->node().position().y, 1.0f, 1e-5f);
}

// Each row: the top of the building over time (seconds from the explosions, height), and when
// the level is decided and how.
struct TimerCase {
  const char* what;
  std::vector<std::pair<float, float>> tops;  // from this time on, the top is at this height
  bool won;
  float decidedAt;
};

TEST_F(HeightTest, VictoryAndDefeatTimers) {
  // The opposite condition restarts a timer. The rise ends at 1.55 s, so the win comes at 1.55 + 2
  // = 3.55; the dip ends at 5.02 s, so the loss comes at 5.02 + 6 = 11.02. A drop at 4 s wins at 6
  // s, just when the defeat timer would have run out.
  const TimerCase cases[] = {
      {"at or below the line from the start wins after winTimer", {{0.0f, 2.0f}}, true, 2.0f},
      {"exactly on the line counts as success", {{0.0f, 2.5f}}, true, 2.0f},
      {"a momentary rise restarts the victory timer", {{0.0f, 2.0f}, {1.5f, 2.8f}, {1.55f, 2.0f}}, true, 3.55f},
      {"never below the line loses after defeatTimer", {{0.0f, 3.0f}}, false, 6.0f},
      {"one frame at the line restarts the defeat timer", {{0.0f, 3.0f}, {5.0f, 2.4f}, {5.02f, 3.0f}}, false, 11.02f},
      {"dropping late still wins winTimer after the drop", {{0.0f, 3.0f}, {4.0f, 1.0f}}, true, 6.0f},
  };
  const float frame = driver.frameSeconds();
  for (const TimerCase& row : cases) {
    SCOPED_TRACE(row.what);
    Level* level = StartedLevel();
    level->bombManager()->bombsHaveExploded = true;
    float decided = -1.0f;
    bool won = false;
    auto subscription = GameManager::onLevelEnd.Subscribe([&](bool result) { won = result; });
    float t = 0.0f;
    size_t next = 0;
    // Runs up to 14 s, past the latest decision at 11.02 s; without a verdict, decided stays at -1
    // and fails the comparison. Height changes that are due are applied before the frame that
    // measures them, with a small margin for the rounding in the summed time.
    for (int i = 0; i < 60 * 14 && decided < 0.0f; ++i) {
      while (next < row.tops.size() && row.tops[next].first <= t + 1e-4f) SetTop(level, row.tops[next++].second);
      Frames(1);
      t += frame;
      if (level->gameIsFinished) decided = t;
    }
    // Two frames of tolerance, since changes and decisions can only fall on frame boundaries.
    EXPECT_NEAR(decided, row.decidedAt, 2.01f * frame);
    Seconds(0.6f);  // the level's half-second delay
    EXPECT_EQ(won, row.won);
    EXPECT_EQ(EventsNamed("level_finish").size(), 1u);
    events.clear();
    // The manager has to go before the next row, as a second one would destroy itself; the frame
    // lets both removals take effect.
    engine::Destroy(&GameManager::instance()->node());
    engine::Destroy(&level->node());
    Frames(1);
  }
}

TEST_F(HeightTest, ValidityIsReportedFalseAtStartThenEveryFrameAfterTheExplosions) {
  std::vector<bool> reports;
  // Subscribed before the level starts, so that the report made at the start is caught too.
  auto subscription = HeightChecker::isDestructionValid.Subscribe([&](bool valid) { reports.push_back(valid); });
  Level* level = StartedLevel();
  EXPECT_EQ(reports, std::vector<bool>{false});
  level->bombManager()->bombsHaveExploded = true;
  Frames(3);
  SetTop(level, 2.0f);
  Frames(2);
  // One report from the start, three from frames with the top at 3 m, and two after it drops to 2
  // m, under the 2.5 m line.
  EXPECT_EQ(reports, (std::vector<bool>{false, false, false, false, true, true}));
  EXPECT_EQ(level->heightChecker->m_victoryHeightPlan->m_renderer->material()->GetInt("_IsPositive"), 1);
}

TEST_F(HeightTest, HighestPointTakesTheDepthOfFallenPiecesAndIsZeroWithoutColliders) {
  Level* level = StartedLevel();
  HeightChecker* checker = level->heightChecker.get();
  EXPECT_NEAR(checker->GetHighestPoint(), 3.0f, 1e-5f);
  SetTop(level, -15.0f);  // fell off the ground
  // The height is taken without its sign, so a piece 15 m below the ground measures as 15 and not
  // as a low building.
  EXPECT_NEAR(checker->GetHighestPoint(), 15.0f, 1e-5f);
  level->m_buildingElements[0]->col = nullptr;
  EXPECT_EQ(checker->GetHighestPoint(), 0.0f);
}

TEST_F(HeightTest, DestroyedElementsArePurgedBeforeMeasuring) {
  Level* level = StartedLevel();
  engine::Destroy(&level->m_buildingElements[0]->node());
  // No frame has run since the destruction, so the check itself has to drop the dead element
  // before it reads any collider.
  level->heightChecker->CheckCurrentHeight();
  EXPECT_TRUE(level->m_buildingElements.empty());
  EXPECT_EQ(level->heightChecker->GetHighestPoint(), 0.0f);
}

TEST_F(HeightTest, MarkersMoveShowTheirHeightAndHideAtOrBelowTheGoal) {
  Level* level = StartedLevel();
  HeightPlan* current = level->heightChecker->m_currentHeightPlan.get();
  HeightPlan* target = level->heightChecker->m_victoryHeightPlan.get();
  // A half is rounded up here, 2.5 to 3, unlike the reported play time, where 2.5 becomes 2.
  EXPECT_EQ(target->m_heightText->text, "3m");  // 2.5 m, no decimals
  current->SetHeight(12.2f, 2.5f);
  EXPECT_EQ(current->node().position(), glm::vec3(0.0f, 12.2f, 0.0f));
  EXPECT_EQ(current->m_heightText->text, "12m");
  EXPECT_TRUE(current->m_gfx->activeSelf());
  // The second argument is the goal. A height equal to it already hides the marker, matching the
  // rule that a top exactly on the line counts as success.
  current->SetHeight(2.5f, 2.5f);
  EXPECT_FALSE(current->m_gfx->activeSelf());
  target->SetState(false);
  EXPECT_EQ(target->m_renderer->material()->GetInt("_IsPositive"), 0);
  // A small negative height must not show a minus sign, as in "-0m".
  EXPECT_EQ(HeightPlan::FormatHeight(-0.3f), "0m");
}

TEST_F(HeightTest, TheColourBlindSafeSettingShapesTheTargetLineAtOnce) {
  testsupport::ScratchPreferences preferences;
  Level* level = StartedLevel();
  HeightPlan* target = level->heightChecker->m_victoryHeightPlan.get();
  engine::Material* line = target->m_renderer->material();
  EXPECT_EQ(line->GetFloat("_SafePattern"), 0.0f) << "colours only by default";

  // No frame runs between the setter and the check, so the change has to reach the existing
  // material directly.
  datas.SetColorBlindSafeTargetLine(true);
  EXPECT_EQ(line->GetFloat("_SafePattern"), 1.0f) << "a line already on screen follows the setting";
  // The state and the pattern are separate material properties, and switching the state must leave
  // the pattern on.
  for (bool positive : {false, true}) {
    target->SetState(positive);
    EXPECT_EQ(line->GetInt("_IsPositive"), positive ? 1 : 0);
    EXPECT_EQ(line->GetFloat("_SafePattern"), 1.0f);
  }
  datas.SetColorBlindSafeTargetLine(false);
  EXPECT_EQ(line->GetFloat("_SafePattern"), 0.0f);
}

}  // namespace
}  // namespace gameplaytest
