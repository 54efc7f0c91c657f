// The game flow: loading over three frames, start, win, loss, leave, revive, the level counters,
// the analytics parameters and the tutorial steps.
#include "gameplay/support/gameplay_fixture.h"

#include "platform/scene/scene.h"

#include <variant>

namespace gameplaytest {
namespace {

// Drives the game manager through loading, play and the end of a level, reading back its counters,
// events and haptics. StartManager creates the manager, readies the configuration and runs the
// frames that build the first level; the tests then call the manager's transitions directly and
// run more frames only where a load or the clock needs them. Test and game code share the
// fixture's stored counters, configuration and level list, so whatever shapes the first load has
// to be written before StartManager.
class GameFlowTest : public GameplayTest {
 protected:
  GameFlowTest() {
    // The name list gives the playing order and the store gives the content, so each name goes
    // into both. An index taken modulo 3 then picks 0 = lvl_a, 1 = lvl_b, 2 = lvl_c.
    assets.gameLevels = {"lvl_a", "lvl_b", "lvl_c"};
    for (const auto& name : assets.gameLevels) levels->Add(TinyColumnLevel(name));
  }

  // A game manager whose configuration is ready; its first level is built after three frames.
  QBXGameManager* StartManager() {
    auto* manager = scene->CreateNode("GameManager")->AddComponent<QBXGameManager>();
    config.Initialize();
    Frames(3);
    return manager;
  }

  // Searches linearly because the properties are an ordered list of pairs. The result refers into
  // the event, so the event has to live as long as the value is used.
  static const engine::AnalyticsValue& Param(const SentEvent& event, const std::string& name) {
    for (const auto& [key, value] : event.properties) {
      if (key == name) return value;
    }
    ADD_FAILURE() << "no parameter " << name << " in " << event.name;
    // ADD_FAILURE does not end the test, so a reference is still owed to the caller; a static
    // stays valid after the return, where a plain local would dangle.
    static const engine::AnalyticsValue none;
    return none;
  }
};

TEST_F(GameFlowTest, FreshPlayerBuildsTheFirstLevelAndReportsLevelOne) {
  QBXGameManager* manager = StartManager();
  ASSERT_NE(manager->level(), nullptr);
  EXPECT_EQ(manager->currentLevelIndex(), 0);
  EXPECT_EQ(manager->levelLoop(), 1);
  EXPECT_EQ(manager->level()->node().name(), "lvl_a");

  manager->StartGame();
  const auto starts = EventsNamed("level_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].forceSending);
  // The level number counts from one: index 0 is reported as 1, and
  // LevelFinishReportsResultTimeProgressAndContinues sees it rise to 2 right after a win.
  const engine::AnalyticsProperties expected = {
      {"level_number", 1},          {"level_name", std::string("lvl_a")}, {"level_count", 1},
      {"level_diff", std::string("easy")}, {"level_loop", 1},            {"level_random", false},
      {"level_type", std::string("normal")}, {"level_mode", std::string("classic")}};
  // Same names, order, types and values (int is not bool, string is not a char pointer).
  EXPECT_EQ(starts[0].properties, expected);
  EXPECT_EQ(manager->gameState(), GameState::InGame);
}

TEST_F(GameFlowTest, LevelLoadSpansThreeFramesAndIgnoresRequestsMeanwhile) {
  QBXGameManager* manager = StartManager();
  engine::Node* first = &manager->level()->node();
  int loadedEvents = 0;
  int completions = 0;
  // Subscribed after the first load has ended, so the count covers only the loads requested below.
  auto subscription = GameManager::onLevelLoaded.Subscribe([&] { ++loadedEvents; });

  manager->LoadLevelWithIndex(4, [&] { ++completions; });  // 4 mod 3 = lvl_b
  // The old level is torn down inside the call, before any frame runs; the raw pointer is not used
  // again once frames advance.
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_FALSE(GameManager::levelLoaded);
  manager->SetTargetLevelAndLoadLevel();   // ignored: a load runs
  manager->LoadLevelWithIndex(2, nullptr);  // ignored too

  Frames(1);
  ASSERT_NE(manager->level(), nullptr);
  // The index is kept as requested, 4, and wraps only when the name is picked. A value of 2 with
  // lvl_c here would mean that the second request had replaced the running one.
  EXPECT_EQ(manager->currentLevelIndex(), 4);
  EXPECT_EQ(manager->level()->node().name(), "lvl_b");
  EXPECT_FALSE(GameManager::levelLoaded);
  EXPECT_EQ(loadedEvents, 0);
  EXPECT_TRUE(manager->inLoading());

  // The request itself counts as the first of the three frames, so two more finish the load: after
  // one the level exists, and after the next the flag, the event and the callback have all
  // followed.
  Frames(1);
  EXPECT_TRUE(GameManager::levelLoaded);
  EXPECT_FALSE(manager->inLoading());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loadedEvents, 1);

  // Enough frames for another whole load, so a request that had been queued instead of dropped
  // would show up as a second event or another level.
  Frames(3);
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(manager->level()->node().name(), "lvl_b");
  EXPECT_EQ(scene->FindComponents<Level>().size(), 1u);
}

TEST_F(GameFlowTest, RotationAfterTheCampaignUsesThePlayersCounters) {
  // The counters are set before the manager starts because the load reads them to choose the
  // level. A progression of 3 has reached the end of the three names, which puts the player in the
  // replay phase.
  config.meta.onBoardingGameLevelToSkipCount = 1;
  datas.SetLevelProgression(3);
  datas.SetTotalLevelDoneCount(7);
  datas.SetPostGameLevelDoneCount(3);
  QBXGameManager* manager = StartManager();
  // skip 1, replayed 2: index 1 + 3 mod 2 = 2; loop (7 - 1) / 2 + 1 = 4.
  EXPECT_EQ(manager->currentLevelIndex(), 2);
  EXPECT_EQ(manager->levelLoop(), 4);
}

TEST_F(GameFlowTest, AnEmptyLevelListLoadsNothing) {
  assets.gameLevels.clear();
  QBXGameManager* manager = StartManager();
  EXPECT_EQ(manager->level(), nullptr);
  // The loading flag has to be down even though nothing was built, since load requests are ignored
  // while it is up.
  EXPECT_FALSE(manager->inLoading());
  EXPECT_FALSE(GameManager::levelLoaded);
}

TEST_F(GameFlowTest, ABrokenLevelFileIsLoggedAndTheLoadEnds) {
  assets.gameLevels = {"no_such_level_file"};
  // With the store emptied, the listed name has no level behind it. The log is captured before the
  // manager starts because the message is written during the load.
  levels->Clear();
  LogLines log;
  QBXGameManager* manager = StartManager();
  EXPECT_EQ(manager->level(), nullptr);
  EXPECT_FALSE(manager->inLoading());
  // Exactly one line: the failed load is not tried again on the remaining frames.
  EXPECT_EQ(log.Count("no_such_level_file.json"), 1);
}

struct CounterCase {
  const char* what;
  int progression, postGame, total;  // before
  int levelIndex;                    // the level won
  int progressionAfter, postGameAfter, totalAfter;
};

// A win is on the frontier when the level's index equals the progression. Row one, level 1 at
// progression 1: progression 1 to 2, replay count 4 to 0, total 5 to 6. Row two, level 1 at
// progression 3: progression stays, replay count 4 to 5, total 9 to 10.
const CounterCase kCounters[] = {
    {"frontier level advances the campaign and clears the replay count", 1, 4, 5, 1, 2, 0, 6},
    {"any other level adds to the replay count only", 3, 4, 9, 1, 3, 5, 10},
    {"replay phase", 3, 0, 12, 2, 3, 1, 13},
};

TEST_F(GameFlowTest, WinAndSkipAdvanceTheLevelCountersAlike) {
  QBXGameManager* manager = StartManager();
  for (bool skip : {false, true}) {
    for (const CounterCase& row : kCounters) {
      SCOPED_TRACE(std::string(row.what) + (skip ? " (skip)" : " (win)"));
      datas.SetLevelProgression(row.progression);
      datas.SetPostGameLevelDoneCount(row.postGame);
      datas.SetTotalLevelDoneCount(row.total);
      // The level is loaded by index because the counters alone would not choose it in each row;
      // two frames finish the load, so the next row's request is not ignored.
      manager->LoadLevelWithIndex(row.levelIndex, nullptr);
      Frames(2);
      // Cleared after the setters and the load, so that what is found afterwards comes from the
      // win or the skip alone.
      events.clear();
      haptics.clear();
      datas.dirty = false;
      if (skip) {
        manager->IncreaseLevelDoneCount();
      } else {
        manager->LevelWon();
      }
      EXPECT_EQ(datas.levelProgression(), row.progressionAfter);
      EXPECT_EQ(datas.postGameLevelDoneCount(), row.postGameAfter);
      EXPECT_EQ(datas.totalLevelDoneCount(), row.totalAfter);
      EXPECT_TRUE(datas.dirty);
      // A skip sends nothing and plays nothing.
      EXPECT_EQ(events.size(), skip ? 0u : 1u);
      EXPECT_EQ(haptics.size(), skip ? 0u : 1u);
    }
  }
}

TEST_F(GameFlowTest, LevelFinishReportsResultTimeProgressAndContinues) {
  QBXGameManager* manager = StartManager();
  manager->StartGame();
  // Each revive returns the game to play and adds one to the continue count. The four finish
  // events therefore carry 0, 1, 2 and, since the win clears the count, 0 for the leave.
  manager->LevelFailed();
  manager->Revive();
  manager->LevelFailed();
  manager->Revive();
  EXPECT_EQ(manager->gameState(), GameState::InGame);
  manager->LevelWon();
  manager->LeaveGame();

  const auto finishes = EventsNamed("level_finish");
  ASSERT_EQ(finishes.size(), 4u);
  struct Expected {
    const char* result;
    int progress, continues;
    bool flushed;
  };
  // Only the win reports full progress, and the two losses are the events not sent with
  // forceSending.
  const Expected expected[] = {{"lose", 0, 0, false}, {"lose", 0, 1, false}, {"win", 100, 2, true}, {"leave", 0, 0, true}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].result);
    const auto& props = finishes[i].properties;
    // An assertion rather than an expectation, because the checks below index up to the thirteenth
    // property.
    ASSERT_EQ(props.size(), 13u);
    const char* names[] = {"level_number", "level_name", "level_count", "level_diff", "level_loop", "level_random",
                           "level_type",   "level_mode", "result",      "time",       "progress",   "continue",
                           "bombs_used"};
    for (size_t k = 0; k < 13; ++k) EXPECT_EQ(props[k].first, names[k]);
    EXPECT_EQ(props[8].second, engine::AnalyticsValue(std::string(expected[i].result)));
    // Only the type of the time is fixed here; its value is covered by TimeIsRoundedHalfToEven.
    EXPECT_TRUE(std::holds_alternative<int>(props[9].second));
    EXPECT_EQ(props[10].second, engine::AnalyticsValue(expected[i].progress));
    EXPECT_EQ(props[11].second, engine::AnalyticsValue(expected[i].continues));
    EXPECT_EQ(finishes[i].forceSending, expected[i].flushed);
  }
  // level_number is read before the win's counter update; the leave comes after it.
  EXPECT_EQ(Param(finishes[2], "level_number"), engine::AnalyticsValue(1));
  EXPECT_EQ(Param(finishes[3], "level_number"), engine::AnalyticsValue(2));
  EXPECT_EQ(manager->currentLevelAdsWatchedToContinue(), 0);

  // Three haptics for four finish events: two losses and a win play one each, and leaving plays
  // none.
  ASSERT_EQ(haptics.size(), 3u);
  EXPECT_EQ(haptics[0].type, HapticType::Failure);
  EXPECT_EQ(haptics[2].type, HapticType::Success);
  for (const auto& haptic : haptics) EXPECT_TRUE(haptic.direct);
}

TEST_F(GameFlowTest, AReviveCountSurvivesALossAndIsClearedByAWin) {
  QBXGameManager* manager = StartManager();
  manager->StartGame();
  manager->Revive();
  manager->LevelFailed();
  EXPECT_EQ(manager->currentLevelAdsWatchedToContinue(), 1);
  manager->LevelWon();
  EXPECT_EQ(manager->currentLevelAdsWatchedToContinue(), 0);
}

TEST_F(GameFlowTest, TimeIsRoundedHalfToEven) {
  struct Row {
    double seconds;
    int reported;
  };
  // Exact halves go to the even neighbour, 2.5 to 2 but 3.5 to 4, while 2.5001 is past the half
  // and goes up to 3.
  const Row rows[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {0.0, 0}, {7.0, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(GameManager::RoundHalfToEven(row.seconds), row.reported);
  }

  // Through the play-time clock: half-second frames of real time.
  QBXGameManager* manager = StartManager();
  driver.SetFrameSeconds(0.5f);
  // Five frames of 0.5 s make 2.5 s and seven make 3.5 s, both exact in binary, so the clock lands
  // on the half itself. The second pass also needs StartGame to reset the clock, or it would read
  // 6 s instead of 3.5 s.
  for (const auto& [frames, reported] : {std::pair{5, 2}, std::pair{7, 4}}) {
    SCOPED_TRACE(frames);
    manager->StartGame();
    Frames(frames);
    EXPECT_FLOAT_EQ(manager->levelTime(), 0.5f * static_cast<float>(frames));
    manager->LevelFailed();
    // The last event is taken because the first pass's finish event is still in the list.
    EXPECT_EQ(Param(EventsNamed("level_finish").back(), "time"), engine::AnalyticsValue(reported));
  }
}

TEST_F(GameFlowTest, PlayTimeRunsInEveryStateAndOnRealTime) {
  QBXGameManager* manager = StartManager();
  manager->StartGame();
  driver.runtime().time().timeScale = 0.0f;  // an advertisement on screen
  Frames(60);
  manager->LevelFailed();
  Frames(60);
  // 60 frames in play and 60 after the loss add up to 2 s at the default frame length. A clock
  // that followed the time scale would read 0, and one that stopped at the loss would read 1.
  EXPECT_NEAR(manager->levelTime(), 2.0f, 1e-3f);
}

TEST_F(GameFlowTest, StateChangesRaiseExitThenEnterOnlyWhenTheValueChanges) {
  QBXGameManager* manager = StartManager();
  std::vector<std::string> log;
  auto exits = GameManager::OnStateExit.Subscribe([&](GameState s) { log.push_back(std::string("exit ") + GameStateName(s)); });
  auto enters = GameManager::OnStateEnter.Subscribe([&](GameState s) { log.push_back(std::string("enter ") + GameStateName(s)); });
  // The state is already InMenu once the level is loaded, so setting it again must raise neither
  // event.
  manager->SetGameState(GameState::InMenu);
  EXPECT_TRUE(log.empty());
  manager->StartGame();
  manager->LevelWon();
  EXPECT_EQ(log, (std::vector<std::string>{"exit InMenu", "enter InGame", "exit InGame", "enter EndGame"}));
}

TEST_F(GameFlowTest, EnteringTheGameShowsTheLevelsHints) {
  LevelDescription level = TinyColumnLevel("lvl_a");
  level.hints.push_back({"hold", {0, 3, -1}, "HOLD"});
  // Stored under a name the constructor has already added; the single hint found below shows that
  // this later description is the one built.
  levels->Add(level);
  QBXGameManager* manager = StartManager();
  ASSERT_EQ(manager->level()->tutoObjToDisable.size(), 1u);
  engine::Node* hint = manager->level()->tutoObjToDisable[0].get();
  // Hints are built with the level but stay inactive until the game state changes to play.
  EXPECT_FALSE(hint->activeSelf());
  manager->StartGame();
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(GameFlowTest, InitTutorialCompletesItWhenTheTutorialIsOffAndElseCreatesTheTutorialObject) {
  QBXGameManager* manager = StartManager();
  config.game.useTutorial = false;
  manager->InitTutorial();
  EXPECT_TRUE(datas.haveCompleteTutorial());
  EXPECT_EQ(manager->tutorialManager(), nullptr);

  // The first half has marked the tutorial complete, so the flag is put back before the other
  // branch is tried. The configuration is read at each InitTutorial call, which lets one manager
  // serve both halves.
  datas.SetHaveCompleteTutorial(false);
  config.game.useTutorial = true;
  manager->InitTutorial();
  ASSERT_NE(manager->tutorialManager(), nullptr);
  EXPECT_EQ(manager->tutorialManager()->parent(), &manager->level()->node());
  EXPECT_EQ(manager->tutorialManager()->name(), "TutorialManager");
}

TEST_F(GameFlowTest, InitUncoversTheScreenAfterTheConfiguredDelay) {
  config.ui.fadeTransitionDelay = 0.75f;
  std::vector<std::pair<float, bool>> uncovers;
  // The hook is installed before the manager starts, because the screen is uncovered during its
  // start-up.
  GameplayHooks::Get().uncoverScreen = [&](float delay, bool block) { uncovers.emplace_back(delay, block); };
  StartManager();
  ASSERT_EQ(uncovers.size(), 1u);
  EXPECT_FLOAT_EQ(uncovers[0].first, 0.75f);
  EXPECT_TRUE(uncovers[0].second);
}

TEST_F(GameFlowTest, GameMusicFadeUsesEightTenthsOfTheFadeDurationAndAlwaysCallsBack) {
  QBXGameManager* manager = StartManager();
  int done = 0;
  manager->FadeOutGameTheme([&] { ++done; });  // no sound layer connected: at once
  EXPECT_EQ(done, 1);

  float duration = -1.0f;
  int stops = 0;
  Feedback::Get().stopMusicFade = [&](engine::AudioSource*) { ++stops; };
  Feedback::Get().fadeOutMusic = [&](engine::AudioSource*, float seconds, std::function<void()> onDone) {
    duration = seconds;
    onDone();
  };
  manager->FadeOutGameTheme([&] { ++done; });
  EXPECT_FLOAT_EQ(duration, 0.8f * config.ui.fadeTransitionDuration);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(stops, 1);
}

TEST_F(GameFlowTest, ASecondGameManagerDestroysItself) {
  QBXGameManager* first = StartManager();
  auto* second = scene->CreateNode("Another")->AddComponent<QBXGameManager>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(GameManager::instance(), first);
  // Three frames would be enough for a second manager to build a level, so a single Level shows
  // that the duplicate never began a load.
  Frames(3);
  EXPECT_EQ(scene->FindComponents<Level>().size(), 1u);
}

}  // namespace
}  // namespace gameplaytest
