// The level: initialisation, the delayed finish, tutorial completion, building physics and list
// upkeep, the currency of the attempt and the camera view of each phase.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/level/each_field.h"
#include "gameplay/level/level_currency_events.h"
#include "platform/scene/scene.h"
#include "platform/camera_rig/camera_brain.h"

namespace gameplaytest {
namespace {

// Builds levels from small descriptions in a headless scene and checks how Level behaves over time
// and towards the rest of the game. Tests of the level alone use BuildLevel, which instantiates
// and initialises it; tests of finishing and cameras call StartManager and take the level from the
// manager. Time moves just when a test calls Frames or Seconds, so a delay is checked by looking
// shortly before and shortly after it is due. Results are read from the level, from class-wide
// events and from the analytics the fixture records.
class LevelTest : public GameplayTest {
 protected:
  // The base constructor has already created the registry, so it can be filled here. The name in
  // gameLevels must match the name of the added description, since that is how the two are linked.
  LevelTest() {
    assets.gameLevels = {"tiny_column"};
    levels->Add(TinyColumnLevel());
  }
  // Puts the manager in the scene before the configuration is initialised, then runs three frames,
  // after which the tests use manager->level(). Descriptions and camera objects a test needs must
  // be in place before this call.
  QBXGameManager* StartManager() {
    auto* manager = scene->CreateNode("GameManager")->AddComponent<QBXGameManager>();
    config.Initialize();
    Frames(3);
    return manager;
  }
};

TEST_F(LevelTest, InitializeSetsStockTutorialSpriteNoticeAndFreezesTheBuilding) {
  LevelDescription description = TinyColumnLevel();
  description.tutorialHint = HintDescription{"tuto", {0, 4, 0}, "PLACE"};
  std::vector<std::pair<int, int>> stock;
  // Subscribed before the level is built, because the stock is announced during Initialize and a
  // later listener would miss it.
  auto stockSubscription = BombManager::onBombStockChange.Subscribe([&](int s, int m) { stock.emplace_back(s, m); });
  std::vector<bool> notices;
  GameplayHooks::Get().needTutorial = [&](bool need) { notices.push_back(need); };

  Level* level = BuildLevel(description);
  ASSERT_NE(level, nullptr);
  // Exactly one announcement, whose first number is the bombStock of 2 from TinyColumnLevel.
  EXPECT_EQ(stock, (std::vector<std::pair<int, int>>{{2, 0}}));
  ASSERT_TRUE(level->tutoSpriteGO);
  EXPECT_FALSE(level->tutoSpriteGO->activeSelf()) << "the tutorial hint waits behind the menu";
  ASSERT_EQ(level->m_buildingElements.size(), 1u);
  // Kinematic and without gravity, the column stands still until building physics is switched on.
  EXPECT_TRUE(level->m_buildingElements[0]->rb->isKinematic());
  EXPECT_FALSE(level->m_buildingElements[0]->rb->useGravity());

  // The notice is due between 0.45 s and 0.55 s after initialisation: none at this point, one
  // after the next 0.1 s.
  Seconds(0.45f);
  EXPECT_TRUE(notices.empty());
  Seconds(0.1f);
  EXPECT_EQ(notices, std::vector<bool>{true});
  // The start of play shows it.
  GameManager::onLevelStart.Raise();
  EXPECT_TRUE(level->tutoSpriteGO->activeSelf());

  // Set before the second level is built, so that level initialises with the tutorial already
  // done.
  datas.SetHaveCompleteTutorial(true);
  Level* second = BuildLevel(description);
  EXPECT_FALSE(second->tutoSpriteGO->activeSelf());
  Seconds(0.6f);
  // The second level adds a single false, and the first level does not repeat its notice.
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
  GameManager::onLevelStart.Raise();
  EXPECT_FALSE(second->tutoSpriteGO->activeSelf()) << "a completed tutorial shows no hint";
}

// A copy of a level takes every authored field, points every reference into itself (walking
// the fields as the copy does, so a field added later is checked too) and starts with fresh state.
TEST_F(LevelTest, ACopyTakesTheAuthoredFieldsAndPointsEveryReferenceIntoItself) {
  LevelDescription description = TinyColumnLevel();
  description.tutorialHint = HintDescription{"tuto", {0, 4, 0}, "PLACE"};
  Level* original = BuildLevel(description);
  ASSERT_NE(original, nullptr);
  original->currencyKeys = {"coins"};
  // Points at a node of the original, so the copy passes only if list entries are redirected as
  // well as single references.
  original->tutoObjToDisable = {original->tutoSpriteGO};
  // Run state is given values other than the defaults, so that a copy which wrongly carried it
  // over would be noticed.
  original->gameIsFinished = true;
  original->softCurrencyCollected = 40;

  Level* copy = scene->Instantiate(original->node())->GetComponent<Level>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->currencyKeys, original->currencyKeys);
  EXPECT_EQ(copy->m_startBombStock, original->m_startBombStock);
  EXPECT_FALSE(copy->gameIsFinished);
  EXPECT_EQ(copy->softCurrencyCollected, 0);

  // Finds the node behind a reference, which may be a node itself or a component sitting on one.
  // The choice is made at compile time because the two kinds offer different members.
  auto ownerNode = [](auto* target) -> const engine::Node* {
    if constexpr (std::is_base_of_v<engine::Node, std::remove_cvref_t<decltype(*target)>>) {
      return target;
    } else {
      return &target->node();
    }
  };
  int references = 0;
  auto expectInCopy = [&](auto& ref) {
    // Unset references are valid and are not counted.
    if (!ref) return;
    ++references;
    const engine::Node* target = ownerNode(ref.get());
    // The level's own node counts as inside, as does a descendant of it. A reference still aimed
    // at the original is neither.
    EXPECT_TRUE(target == &copy->node() || target->IsChildOf(&copy->node())) << target->name() << " is not in the copy";
  };
  // The cast limits the walk to the authored fields and leaves out run state such as
  // gameIsFinished.
  ForEachField(static_cast<LevelAuthored&>(*copy), [&](auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    // Sorts fields by what they support: get() marks a single reference, elements with get() mark
    // a list of them, and the rest must be plain data.
    if constexpr (requires { field.get(); }) {
      expectInCopy(field);
    } else if constexpr (requires { field.begin()->get(); }) {
      for (auto& ref : field) expectInCopy(ref);
    } else {
      // Stops the build when a field of another type is added, so its treatment has to be decided
      // here.
      static_assert(std::is_same_v<Field, int> || std::is_same_v<Field, std::vector<std::string>>,
                    "a new kind of authored field: say here whether it refers into the level");
    }
  });
  // Guards against a walk that met nothing but unset references and so checked nothing.
  EXPECT_GE(references, 5);  // bomb manager, tutorial sprite and hint list, element, height checker, views
}

TEST_F(LevelTest, FinishGameTwiceStartsOneDelayedFinish) {
  QBXGameManager* manager = StartManager();
  Level* level = manager->level();
  int stateChanges = 0;
  auto subscription = Level::onGameStateChanged.Subscribe([&](bool value) {
    EXPECT_FALSE(value);
    ++stateChanges;
  });
  level->FinishGame(true);
  level->FinishGame(true);
  // A loss reported after the win must not replace it; the event below still says "win".
  level->FinishGame(false);
  EXPECT_TRUE(level->gameIsFinished);
  // The state change is raised at once, while the analytics event waits about half a second.
  EXPECT_EQ(stateChanges, 1);
  Seconds(0.45f);
  EXPECT_TRUE(EventsNamed("level_finish").empty());
  Seconds(0.1f);
  const auto finishes = EventsNamed("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  // Properties are read by position, so adding one before index 8 would break this line.
  EXPECT_EQ(finishes[0].properties[8].second, engine::AnalyticsValue(std::string("win")));
  // Waits well past the delay to catch a second finish that was merely late.
  Seconds(1.0f);
  EXPECT_EQ(EventsNamed("level_finish").size(), 1u);
}

TEST_F(LevelTest, TheFirstVictoryCompletesTheTutorialBeforeTheWinIsCounted) {
  QBXGameManager* manager = StartManager();
  std::vector<bool> tutorialAtEnd;
  // Records the flag at the moment the end is raised. Had the tutorial been completed afterwards,
  // the list would hold false.
  auto subscription = GameManager::onLevelEnd.Subscribe([&](bool) { tutorialAtEnd.push_back(datas.haveCompleteTutorial()); });
  manager->level()->FinishGame(true);
  Seconds(0.6f);
  EXPECT_EQ(tutorialAtEnd, std::vector<bool>{true});
}

// A loss goes through the same delayed finish and reaches EndGame, but leaves the tutorial flag
// alone.
TEST_F(LevelTest, ALossLeavesTheTutorialUncompleted) {
  QBXGameManager* manager = StartManager();
  manager->level()->FinishGame(false);
  Seconds(0.6f);
  EXPECT_FALSE(datas.haveCompleteTutorial());
  EXPECT_EQ(EventsNamed("level_finish").size(), 1u);
  EXPECT_EQ(manager->gameState(), GameState::EndGame);
}

TEST_F(LevelTest, BuildingPhysicsSwitchesEveryElementAndTheShakePushesOnlyCutPieces) {
  LevelDescription description = TinyColumnLevel();
  PieceDescription second = description.pieces[0];
  second.id = "other";
  // The columns are 1 m wide and 3 m apart, which leaves a 2 m gap, so pushing one cannot move the
  // other by contact.
  second.position = {3.0f, 1.5f, 0.0f};
  description.pieces.push_back(second);
  Level* level = BuildLevel(description);
  Frames(1);
  level->ActivateBuildingPhysics(true);
  for (auto& element : level->m_buildingElements) {
    EXPECT_FALSE(element->rb->isKinematic());
    EXPECT_TRUE(element->rb->useGravity());
  }
  level->ShakeStructure();  // nothing is cut: no push
  // No frame has run since physics was switched on, so gravity has added no speed and exact zero
  // can be expected.
  for (auto& element : level->m_buildingElements) EXPECT_EQ(element->rb->velocity(), glm::vec3(0.0f));

  level->m_buildingElements[1]->isCutted = true;
  level->ShakeStructure();
  const glm::vec3 pushed = level->m_buildingElements[1]->rb->velocity();
  // An impulse of 1..2 along the piece's right axis (mass 1).
  EXPECT_GE(std::abs(pushed.x), 1.0f - 1e-4f);
  // The absolute value accepts a push in either direction along the axis.
  EXPECT_LE(std::abs(pushed.x), 2.0f + 1e-4f);
  EXPECT_EQ(level->m_buildingElements[0]->rb->velocity(), glm::vec3(0.0f));

  level->ActivateBuildingPhysics(false);
  for (auto& element : level->m_buildingElements) {
    EXPECT_TRUE(element->rb->isKinematic());
    EXPECT_FALSE(element->rb->useGravity());
  }
}

TEST_F(LevelTest, CheckBuildingListDropsDestroyedElements) {
  LevelDescription description = TinyColumnLevel();
  for (int i = 0; i < 3; ++i) {
    PieceDescription piece = description.pieces[0];
    piece.id = "extra" + std::to_string(i);
    // Places the extras at x = 2, 4 and 6, clear of the column at 0 and of each other.
    piece.position.x = 2.0f + static_cast<float>(i) * 2.0f;
    description.pieces.push_back(piece);
  }
  Level* level = BuildLevel(description);
  // Indices 1 and 3 are extra0 and extra2, since the column comes first. No frame runs before the
  // list is checked, so elements must be dropped as soon as they are marked as destroyed.
  engine::Destroy(&level->m_buildingElements[1]->node());
  engine::Destroy(&level->m_buildingElements[3]->node());
  level->CheckBuildingList();
  ASSERT_EQ(level->m_buildingElements.size(), 2u);
  // The survivors keep their order and move up to close the gaps.
  EXPECT_EQ(level->m_buildingElements[0]->node().name(), "column");
  EXPECT_EQ(level->m_buildingElements[1]->node().name(), "extra1");
}

TEST_F(LevelTest, CurrencyOfTheAttemptFollowsPickupsAndCoinFlightsUntilTheLevelGoes) {
  config.meta.mainGainPerCollectible = 5;
  Level* level = BuildLevel(TinyColumnLevel());
  LevelCurrencyEvents::onSoftCurrencyCollected.Raise();
  LevelCurrencyEvents::onCurrencyArrived.Raise(100);
  LevelCurrencyEvents::onCurrencyArrived.Raise(100);
  // One pickup worth 5 and two arrivals of 100 make 205.
  EXPECT_EQ(level->softCurrencyCollected, 205);
  // 32-bit signed arithmetic.
  level->softCurrencyCollected = 2147483647;
  level->OnCurrencyArrived(1);
  // The largest int plus 1 wraps to the smallest. It is written as -2147483647 - 1 because
  // 2147483648 does not fit in an int.
  EXPECT_EQ(level->softCurrencyCollected, -2147483647 - 1);

  engine::Destroy(&level->node());
  Frames(1);
  // These events outlive the level, so a listener left behind would be called for a level that is
  // gone.
  EXPECT_EQ(LevelCurrencyEvents::onCurrencyArrived.listenerCount(), 0u);
  EXPECT_EQ(LevelCurrencyEvents::onSoftCurrencyCollected.listenerCount(), 0u);
}

TEST_F(LevelTest, DisplayedNameCountsTheLevelsWon) {
  Level* level = BuildLevel(TinyColumnLevel());
  datas.SetTotalLevelDoneCount(7);
  // The number comes from the player data, not from the level's name or its place in the list.
  EXPECT_EQ(level->displayedName(), "LEVEL 7");
}

TEST_F(LevelTest, EachPhaseShowsItsView) {
  LevelDescription description = TinyColumnLevel();
  description.cameras.start = CameraViewDescription{{0, 8, -14}, {0, 2, 0}, 40};
  description.cameras.inGame = CameraViewDescription{{0, 6, -12}, {0, 2, 0}, 50};
  description.cameras.won = CameraViewDescription{{4, 6, -12}, {0, 2, 0}, 55};
  description.cameras.failed = CameraViewDescription{{-4, 6, -12}, {0, 2, 0}, 60};
  // Uses the same name as the description added in the constructor, so the manager's level gets
  // these four views. It has to happen before StartManager.
  levels->Add(description);
  scene->CreateNode("CameraManager")->AddComponent<CameraManager>();
  engine::Node* cameraNode = scene->CreateNode("MainCamera");
  auto* brain = cameraNode->AddComponent<engine::CameraBrain>();
  QBXGameManager* manager = StartManager();
  Level* level = manager->level();

  struct Step {
    const char* what;
    std::function<void()> act;
    engine::VirtualCamera* expected;
  };
  // The order matters, because each step acts on the phase the previous one left; reviving follows
  // the loss.
  const Step steps[] = {
      {"waiting for the start", [] {}, level->m_startVirtualCamera.get()},
      {"in game", [&] { manager->StartGame(); }, level->m_levelVirtualCamera.get()},
      {"lost", [&] { manager->LevelFailed(); }, level->m_levelFailedVirtualCamera.get()},
      {"revived", [&] { manager->Revive(); }, level->m_levelVirtualCamera.get()},
      {"won", [&] { manager->LevelWon(); }, level->m_levelWonVirtualCamera.get()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Gives the camera brain a frame to take up the new view.
    Frames(1);
    ASSERT_NE(step.expected, nullptr);
    EXPECT_EQ(step.expected->priority(), 10);
    EXPECT_EQ(CameraManager::instance()->showedCamera(), step.expected);
    EXPECT_EQ(brain->activeView(), step.expected);
    int live = 0;
    for (auto* view : {level->m_startVirtualCamera.get(), level->m_levelVirtualCamera.get(),
                       level->m_levelWonVirtualCamera.get(), level->m_levelFailedVirtualCamera.get()}) {
      // The comparison adds 1 for a view with a priority above 0, so the sum is the number of live
      // views.
      live += view->priority() > 0;
    }
    // Showing one view must also lower the one before it, or two would compete.
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(CameraManager::m_currentCamera, CameraType::Custom);
}

// TinyColumnLevel defines no cameras, so the phase changes must pass without a view to show: the
// shown camera stays null and the current type stays Game, not Custom.
TEST_F(LevelTest, MissingViewsAreSkipped) {
  scene->CreateNode("CameraManager")->AddComponent<CameraManager>();
  QBXGameManager* manager = StartManager();
  manager->StartGame();
  manager->LevelWon();
  Frames(1);
  EXPECT_EQ(CameraManager::instance()->showedCamera(), nullptr);
  EXPECT_EQ(CameraManager::m_currentCamera, CameraType::Game);
}

}  // namespace
}  // namespace gameplaytest
