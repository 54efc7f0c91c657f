// Bombs: the stock and its events, placing and removing by hand and by touch, the detonation
// sequence and its timing, and the cut each bomb makes.
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/bombs/bomb.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/building/building_element.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/input/input_manager.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/scene.h"

namespace gameplaytest {
namespace {

// Starts with the tutorial marked as complete, because bombs cannot be removed before that. Tests
// about the tutorial switch it off before they build their level.
class BombTest : public GameplayTest {
 protected:
  BombTest() { datas.SetHaveCompleteTutorial(true); }

  // A level of `count` columns 3 m apart along x, first frame run.
  Level* Columns(int count, int stock) {
    LevelDescription description = TinyColumnLevel("columns");
    description.bombStock = stock;
    // Drops the template's own pieces so that the level has exactly `count` columns. Copies differ
    // in id and x alone: column 0 stands at x = 0, column 1 at x = 3.
    description.pieces.clear();
    for (int i = 0; i < count; ++i) {
      PieceDescription piece = TinyColumnLevel().pieces[0];
      piece.id = "column" + std::to_string(i);
      piece.position.x = 3.0f * static_cast<float>(i);
      description.pieces.push_back(piece);
    }
    Level* level = BuildLevel(description);
    Frames(1);
    return level;
  }
  static engine::Node* Piece(Level* level, int index) { return &level->m_buildingElements[index]->node(); }
  // A point on the column's face at local z -0.5, with localY counted from the column's centre: on
  // a 3 m column standing on the ground, 0 is 1.5 m up and -0.3 is 1.2 m. The 0.2 sideways lets a
  // test see that a bomb snaps to the axis. It goes through the piece's transform, so it also
  // holds for a turned column.
  static glm::vec3 AtHeight(engine::Node* piece, float localY) { return piece->TransformPoint({0.2f, localY, -0.5f}); }

  // Wires by hand the fields that the controller needs. The preview starts as a child of the
  // player's node and has to come back there after a touch ends.
  PlayerController* AddPlayer(BombManager* manager) {
    engine::Node* node = scene->CreateNode("Player");
    auto* player = node->AddComponent<PlayerController>();
    player->m_bombManager = manager;
    player->m_levelElementLayer = GameplayLayers::kAimMask;
    player->m_bombPreview = scene->Adopt(MakeBombPreview(), node);
    scene->CreateNode("Input")->AddComponent<InputManager>();
    return player;
  }

  // Needs the main camera, so tests call AddMainCamera() first.
  glm::vec2 ScreenOf(const glm::vec3& world) const {
    const glm::vec3 point = engine::Camera::main()->WorldToScreenPoint(world);
    return {point.x, point.y};
  }
  // Presses at `screen`, holds for `holdFrames` frames, then lifts.
  void Tap(const glm::vec2& screen, int holdFrames = 3) {
    // Press and lift carry the same finger id, 7, so they count as one touch. Input is queued and
    // takes effect on the next frame, which is why a frame also follows the lift.
    engine::Input::QueueTouchBegan(7, screen);
    Frames(holdFrames);
    engine::Input::QueueTouchEnded(7, screen);
    Frames(1);
  }
};

TEST_F(BombTest, StockEventsReportNoMaximumUntilTheManagersFirstFrame) {
  std::vector<std::pair<int, int>> stock;
  // Subscribes before the level is built, because the first event is raised while Columns() runs.
  auto subscription = BombManager::onBombStockChange.Subscribe([&](int s, int m) { stock.emplace_back(s, m); });
  Level* level = Columns(1, 2);
  BombManager* manager = level->bombManager();
  EXPECT_EQ(manager->maxBombStock, 2);
  manager->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  // The first event carries the stock of 2 with a maximum still at 0. By the time Columns()
  // returns, a frame has set the maximum, so placing a bomb reports 1 of 2.
  EXPECT_EQ(stock, (std::vector<std::pair<int, int>>{{2, 0}, {1, 2}}));
}

TEST_F(BombTest, APlacedBombSitsOnTheElementsAxisWithinItsBand) {
  Level* level = Columns(1, 2);
  engine::Node* column = Piece(level, 0);
  // The turned column shows that the bomb takes its place and rotation from the column and not
  // from the world axes.
  column->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
  LogLines log;
  struct Row {
    const char* what;
    float localY;
    float expectedY;
  };
  // The upper end of the band is 1.2 in local height: 0.4 lies inside and stays, 1.45 is pulled
  // down to 1.2.
  const Row rows[] = {{"inside the band", 0.4f, 0.4f}, {"above the band", 1.45f, 1.2f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BombManager* manager = level->bombManager();
    // Cleared for each row, so the single haptic expected below belongs to this placement.
    haptics.clear();
    Bomb* bomb = manager->PlaceBomb(AtHeight(column, row.localY), column);
    ASSERT_NE(bomb, nullptr);
    engine::Node& node = bomb->node();
    EXPECT_EQ(node.parent(), column);
    EXPECT_NEAR(node.localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(node.localPosition().y, row.expectedY, 1e-5f);
    EXPECT_NEAR(node.localPosition().z, 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(glm::abs(glm::dot(node.rotation(), column->rotation())), 1.0f, 1e-5f);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(bomb->ObjectToExplode(), column);
    ASSERT_EQ(haptics.size(), 1u);
    EXPECT_EQ(haptics[0].type, HapticType::LightImpact);
    EXPECT_TRUE(haptics[0].instant);
    // Gives the bomb back and frees the column, so the second row starts from the same state as
    // the first.
    manager->RemoveBomb(bomb);
  }
  EXPECT_EQ(log.Count("Bomb placed"), 2);
}

TEST_F(BombTest, PlacingHidesHintsAndTheTutorialSpriteAndNeedsStock) {
  datas.SetHaveCompleteTutorial(false);
  LevelDescription description = TinyColumnLevel();
  description.bombStock = 1;
  description.hints.push_back({"hold", {0, 3, -1}, "HOLD"});
  description.tutorialHint = HintDescription{"tuto", {0, 4, 0}, "PLACE"};
  Level* level = BuildLevel(description);
  Frames(1);
  GameManager::onLevelStart.Raise();
  // The sprite has to be visible beforehand, or finding it hidden after the placement would prove
  // nothing. The hint on the next line is switched on for the same reason.
  ASSERT_TRUE(level->tutoSpriteGO->activeSelf());
  level->tutoObjToDisable[0]->SetActive(true);
  BombManager* manager = level->bombManager();
  ASSERT_NE(manager->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0)), nullptr);
  EXPECT_FALSE(level->tutoObjToDisable[0]->activeSelf());
  EXPECT_FALSE(level->tutoSpriteGO->activeSelf());
  EXPECT_EQ(manager->bombStock(), 0);
  // With the stock at 0, PlaceBomb returns null and adds nothing to the placed list.
  EXPECT_EQ(manager->PlaceBomb(AtHeight(Piece(level, 0), 0.5f), Piece(level, 0)), nullptr);
  EXPECT_EQ(manager->placedBombs().size(), 1u);
}

TEST_F(BombTest, RemovalIsRefusedDuringTheTutorialAndGivesTheBombBackAfterIt) {
  datas.SetHaveCompleteTutorial(false);
  Level* level = Columns(1, 2);
  BombManager* manager = level->bombManager();
  Bomb* bomb = manager->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  // Refused without a trace: the bomb lives on and the stock stays at 1.
  manager->RemoveBomb(bomb);
  EXPECT_FALSE(bomb->IsDestroyed());
  EXPECT_EQ(manager->bombStock(), 1);

  datas.SetHaveCompleteTutorial(true);
  manager->RemoveBomb(bomb);
  EXPECT_TRUE(bomb->IsDestroyed());
  EXPECT_EQ(manager->bombStock(), 2);
  EXPECT_TRUE(manager->placedBombs().empty());
  // A second removal must not give the bomb back twice: the stock stays at 2 and does not become
  // 3.
  manager->RemoveBomb(bomb);  // already gone: nothing
  EXPECT_EQ(manager->bombStock(), 2);
}

// Follows the whole sequence: one frame of waiting, the bombs 0.2 s apart in the order of placing,
// another cooldown after the last one, then 0.33 s until onBombExploded.
TEST_F(BombTest, ThreeBombsExplodeOneAfterTheOtherThenPhysicsSwitchesOn) {
  config.game.bombExplosionCooldown = 0.2f;
  Level* level = Columns(3, 3);
  BombManager* manager = level->bombManager();
  // A Ref turns empty once its node is destroyed, and that is how the loop below learns when a
  // column blew up.
  std::vector<engine::Ref<engine::Node>> columns;
  for (int i = 0; i < 3; ++i) {
    columns.push_back(Piece(level, i));
    manager->PlaceBomb(AtHeight(columns.back().get(), -0.3f), columns.back().get());
  }
  double physicsOn = -1.0;
  auto subscription = BombManager::onBombExploded.Subscribe([&] {
    physicsOn = driver.runtime().time().time;
    // Bodies must already be free to move when the event is raised, so listeners can count on
    // running physics.
    EXPECT_FALSE(level->m_buildingElements.back()->rb->isKinematic());
  });
  manager->ExplodeAllBombs();
  manager->ExplodeAllBombs();  // a second press while the sequence runs changes nothing
  const double start = driver.runtime().time().time;
  std::vector<double> exploded(3, -1.0);
  // Ends as soon as the event has come. The limit of 90 frames keeps a stuck sequence from looping
  // forever.
  for (int frame = 0; frame < 90 && physicsOn < 0.0; ++frame) {
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      // Keeps the first frame in which the column is gone; later frames leave the time alone.
      if (exploded[i] < 0.0 && !columns[i]) exploded[i] = driver.runtime().time().time - start;
    }
  }
  const double frame = driver.frameSeconds();
  EXPECT_NEAR(exploded[0], frame, frame * 0.5);  // after the one-frame wait
  // Explosions happen on frame boundaries, so a gap can differ from the cooldown by up to one
  // frame.
  EXPECT_NEAR(exploded[1] - exploded[0], 0.2, frame * 1.01);
  EXPECT_NEAR(exploded[2] - exploded[1], 0.2, frame * 1.01);
  // The cooldown and the 0.33 s can both end between frames, hence the tolerance of two frames.
  EXPECT_NEAR(physicsOn - start - exploded[2], 0.2 + 0.33, frame * 2.01);
  EXPECT_TRUE(manager->bombsHaveExploded);
  EXPECT_TRUE(manager->placedBombs().empty());
  // Each column became two pieces (and a destroyed slab) under the level.
  level->CheckBuildingList();
  EXPECT_EQ(level->m_buildingElements.size(), 6u);
}

TEST_F(BombTest, ABombCutsTheSlabBetweenItsPlanes) {
  Level* level = Columns(1, 1);
  engine::Node* column = Piece(level, 0);
  // The cut planes lie 0.3 m below and above the bomb: 1.2 - 0.3 = 0.9 and 1.2 + 0.3 = 1.5. A
  // column from 0 to 3 m therefore leaves one piece from 0 to 0.9 m and another from 1.5 to 3 m.
  level->bombManager()->PlaceBomb(AtHeight(column, -0.3f), column);  // bomb at 1.2 m: slab 0.9..1.5 m
  level->bombManager()->ExplodeAllBombs();
  Frames(3);
  level->CheckBuildingList();
  ASSERT_EQ(level->m_buildingElements.size(), 2u);
  std::vector<std::pair<float, float>> spans;
  for (auto& element : level->m_buildingElements) {
    EXPECT_TRUE(element->isCutted);
    // The pieces hang under the level, because the column they were cut from is destroyed.
    EXPECT_EQ(element->node().parent(), &level->node());
    const auto bounds = element->node().GetComponent<engine::MeshRenderer>()->worldBounds();
    spans.emplace_back(bounds.min().y, bounds.max().y);
  }
  // Sorted by lower edge, so the checks do not depend on the order in which the pieces joined the
  // list.
  std::sort(spans.begin(), spans.end());
  EXPECT_NEAR(spans[0].first, 0.0f, 1e-4f);
  EXPECT_NEAR(spans[0].second, 0.9f, 1e-4f);
  EXPECT_NEAR(spans[1].first, 1.5f, 1e-4f);
  EXPECT_NEAR(spans[1].second, 3.0f, 1e-4f);
}

TEST_F(BombTest, ABombWhosePlanesBothMissDestroysNothing) {
  LevelDescription description = TinyColumnLevel("slab");
  // A slab 0.2 m high centred at 0.1 m reaches from 0 to 0.2 m. The band of zero width keeps the
  // bomb at the centre, so its planes lie at -0.2 and 0.4 m, both outside the slab.
  description.pieces[0].size = {2.0f, 0.2f, 2.0f};
  description.pieces[0].position = {0.0f, 0.1f, 0.0f};
  description.pieces[0].bombBand = {0.0f, 0.0f};
  Level* level = BuildLevel(description);
  Frames(1);
  engine::Ref<engine::Node> slab = Piece(level, 0);
  level->bombManager()->PlaceBomb(slab->position(), slab.get());
  level->bombManager()->ExplodeAllBombs();
  Frames(3);
  // With nothing to cut, the element itself stays in place, yet the bomb is used up.
  EXPECT_TRUE(slab);
  level->CheckBuildingList();
  EXPECT_EQ(level->m_buildingElements.size(), 1u);
  EXPECT_TRUE(level->bombManager()->placedBombs().empty());
}

// The second bomb is placed after the first has gone off and during the cooldown. Nobody calls
// ExplodeAllBombs again, so the running sequence has to look at the placed list anew after its
// wait; 0.25 s is enough to cover the 0.2 s cooldown.
TEST_F(BombTest, ABombPlacedDuringTheSequenceJoinsItsEnd) {
  config.game.bombExplosionCooldown = 0.2f;
  Level* level = Columns(2, 2);
  BombManager* manager = level->bombManager();
  manager->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  engine::Ref<engine::Node> late = Piece(level, 1);
  manager->ExplodeAllBombs();
  Frames(2);
  // isDetonating is true from the start of the sequence, while bombsHaveExploded waits for its
  // end. Placing by code is still possible between the two.
  EXPECT_TRUE(manager->isDetonating());
  EXPECT_FALSE(manager->bombsHaveExploded);
  manager->PlaceBomb(AtHeight(late.get(), 0.0f), late.get());
  Seconds(0.25f);
  EXPECT_FALSE(late);
}

// The test adds no PlayerController, so the key has to work without one.
TEST_F(BombTest, TheSpaceBarSetsTheBombsOff) {
  Level* level = Columns(1, 1);
  level->bombManager()->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  engine::Input::QueueKey(engine::KeyCode::Space, true);
  Frames(1);
  engine::Input::QueueKey(engine::KeyCode::Space, false);
  EXPECT_TRUE(level->bombManager()->isDetonating());
}

TEST_F(BombTest, HoldingOnAnElementPreviewsAndLiftingPlaces) {
  AddMainCamera();
  Level* level = Columns(1, 2);
  PlayerController* player = AddPlayer(level->bombManager());
  engine::Node* column = Piece(level, 0);
  // 2.9 m in the world is local height 1.4 on a column centred at 1.5 m, 0.2 above the band.
  const glm::vec2 screen = ScreenOf({0.0f, 2.9f, -0.5f});  // above the band: clamped to 1.2

  engine::Input::QueueTouchBegan(7, screen);
  Frames(3);
  engine::Node* preview = player->m_bombPreview.get();
  EXPECT_TRUE(preview->activeSelf());
  EXPECT_EQ(preview->parent(), column);
  EXPECT_NEAR(preview->localPosition().y, 1.2f, 1e-4f);
  EXPECT_EQ(preview->localPosition().x, 0.0f);
  // The preview is the sole sign of aiming: the element itself must not be tinted.
  EXPECT_EQ(level->m_buildingElements[0]->m_renderer->material()->color(), engine::colors::white);

  engine::Input::QueueTouchEnded(7, screen);
  Frames(1);
  ASSERT_EQ(level->bombManager()->placedBombs().size(), 1u);
  EXPECT_NEAR(level->bombManager()->placedBombs()[0]->node().localPosition().y, 1.2f, 1e-4f);
  EXPECT_EQ(level->bombManager()->bombStock(), 1);
  EXPECT_FALSE(preview->activeSelf());
  // Back under the player, the preview no longer depends on a column that an explosion may
  // destroy.
  EXPECT_EQ(preview->parent(), &player->node());
}

TEST_F(BombTest, AFingerThatPressesAButtonOverTheBuildingDoesNotPlace) {
  AddMainCamera();
  Level* level = Columns(1, 2);
  PlayerController* player = AddPlayer(level->bombManager());
  const glm::vec2 screen = ScreenOf({0.0f, 1.5f, -0.5f});
  engine::Node* canvas = engine::ui::CreateCanvasNode(*scene, "UI");
  // Stretched over the whole canvas, the button lies under the finger wherever the column appears
  // on the screen.
  engine::Node* button = engine::ui::CreateStretchedNode(*canvas, "startBtn");
  engine::ui::AddImage(*button, glm::vec4(1.0f));
  button->AddComponent<engine::ui::Button>();

  engine::Input::QueueTouchBegan(7, screen);
  Frames(3);
  EXPECT_FALSE(player->m_bombPreview->activeSelf());
  engine::Input::QueueTouchEnded(7, screen);
  Frames(1);
  EXPECT_TRUE(level->bombManager()->placedBombs().empty());
  EXPECT_EQ(level->bombManager()->bombStock(), 2);

  // The same touch places on a button that is not interactable, and on a piece of interface that
  // is no control (a label, a backdrop).
  button->GetComponent<engine::ui::Button>()->SetInteractable(false);
  Tap(screen);
  EXPECT_EQ(level->bombManager()->placedBombs().size(), 1u);
  // The column has to be free again before the next tap, since an element takes one bomb at most
  // by touch.
  level->bombManager()->RemoveBomb(level->bombManager()->placedBombs()[0].get());
  Frames(1);
  // Switched off so that the backdrop alone covers the building.
  button->SetActive(false);
  engine::Node* backdrop = engine::ui::CreateStretchedNode(*canvas, "Backdrop");
  engine::ui::AddImage(*backdrop, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f));
  Tap(screen);
  EXPECT_EQ(level->bombManager()->placedBombs().size(), 1u);
}

TEST_F(BombTest, AnElementCarriesAtMostOneBomb) {
  AddMainCamera();
  Level* level = Columns(1, 3);
  PlayerController* player = AddPlayer(level->bombManager());
  Tap(ScreenOf({0.0f, 0.5f, -0.5f}));  // low on the column
  ASSERT_EQ(level->bombManager()->placedBombs().size(), 1u);
  // High on the same column, well away from the bomb.
  const glm::vec2 high = ScreenOf({0.0f, 2.7f, -0.5f});
  // The finger meets the column and not its bomb, so this is neither a removal nor a new
  // placement: no preview appears, and the stock stays at 2 of 3.
  engine::Input::QueueTouchBegan(7, high);
  Frames(3);
  EXPECT_FALSE(player->m_bombPreview->activeSelf());
  engine::Input::QueueTouchEnded(7, high);
  Frames(1);
  EXPECT_EQ(level->bombManager()->placedBombs().size(), 1u);
  EXPECT_EQ(level->bombManager()->bombStock(), 2);
}

TEST_F(BombTest, HoldingOnAPlacedBombShowsItsCrossAndLiftingRemovesIt) {
  AddMainCamera();
  Level* level = Columns(1, 2);
  AddPlayer(level->bombManager());
  engine::Node* column = Piece(level, 0);
  // Held in a Ref because lifting the finger destroys the bomb; a raw pointer could not be checked
  // after that.
  engine::Ref<Bomb> bomb = level->bombManager()->PlaceBomb(AtHeight(column, 0.0f), column);
  const glm::vec2 onBomb = ScreenOf(bomb->node().position());
  engine::Input::QueueTouchBegan(7, onBomb);
  Frames(3);
  // Pressing alone removes nothing. The bomb is there until the lift, and until then the cross
  // tells the player what will happen.
  ASSERT_TRUE(bomb);
  EXPECT_TRUE(bomb->m_signRemoveCross->activeSelf());
  engine::Input::QueueTouchEnded(7, onBomb);
  Frames(1);
  EXPECT_FALSE(bomb);
  EXPECT_EQ(level->bombManager()->bombStock(), 2);
}

TEST_F(BombTest, DuringTheTutorialABombUnderTheFingerStaysWithoutCrossAndIsKept) {
  datas.SetHaveCompleteTutorial(false);
  AddMainCamera();
  Level* level = Columns(1, 2);
  PlayerController* player = AddPlayer(level->bombManager());
  engine::Node* column = Piece(level, 0);
  engine::Ref<Bomb> bomb = level->bombManager()->PlaceBomb(AtHeight(column, 0.0f), column);
  const glm::vec2 onBomb = ScreenOf(bomb->node().position());
  engine::Input::QueueTouchBegan(7, onBomb);
  Frames(3);
  // The bomb is still picked up as the selected one, so the finger does not aim at the column
  // behind it and no preview appears. Just the cross and the removal are held back.
  EXPECT_EQ(player->m_selectedBomb, bomb);
  EXPECT_FALSE(bomb->m_signRemoveCross->activeSelf());
  EXPECT_FALSE(player->m_bombPreview->activeSelf());
  engine::Input::QueueTouchEnded(7, onBomb);
  Frames(1);
  EXPECT_TRUE(bomb);
  EXPECT_EQ(level->bombManager()->bombStock(), 1);
}

TEST_F(BombTest, UnselectableElementsAndAnEmptyStockGiveNoPreview) {
  AddMainCamera();
  LevelDescription description = TinyColumnLevel();
  description.pieces[0].selectable = false;
  Level* level = BuildLevel(description);
  Frames(1);
  PlayerController* player = AddPlayer(level->bombManager());
  Tap(ScreenOf({0.0f, 1.5f, -0.5f}));
  EXPECT_TRUE(level->bombManager()->placedBombs().empty());

  // The column becomes selectable and the stock is emptied, so the same touch now fails for the
  // second reason alone.
  level->m_buildingElements[0]->canBeSelected = true;
  level->bombManager()->SetBombStock(0);
  engine::Input::QueueTouchBegan(7, ScreenOf({0.0f, 1.5f, -0.5f}));
  Frames(3);
  EXPECT_FALSE(player->m_bombPreview->activeSelf());
  engine::Input::QueueTouchEnded(7, ScreenOf({0.0f, 1.5f, -0.5f}));
  Frames(1);
  EXPECT_TRUE(level->bombManager()->placedBombs().empty());
}

TEST_F(BombTest, AfterTheSequenceTouchesNoLongerAimOrPlace) {
  AddMainCamera();
  Level* level = Columns(2, 2);
  PlayerController* player = AddPlayer(level->bombManager());
  level->bombManager()->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  level->bombManager()->ExplodeAllBombs();
  Frames(4);
  ASSERT_TRUE(level->bombManager()->bombsHaveExploded);
  // Aims at the second column, which has no bomb, while the stock is still 1. Nothing but the
  // finished sequence can refuse this touch.
  const glm::vec2 other = ScreenOf(Piece(level, 1)->position() - glm::vec3(0, 0, 0.5f));
  engine::Input::QueueTouchBegan(7, other);
  Frames(3);
  EXPECT_FALSE(player->m_bombPreview->activeSelf());
  engine::Input::QueueTouchEnded(7, other);
  Frames(1);
  EXPECT_TRUE(level->bombManager()->placedBombs().empty());
  EXPECT_EQ(level->bombManager()->bombStock(), 1);
}

TEST_F(BombTest, ExplosionsShakeTheCameraAndPlayTheirHapticAndEffect) {
  Level* level = Columns(1, 1);
  level->bombManager()->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  // Placing has left a haptic of its own, so the list is cleared to count the explosion's alone.
  haptics.clear();
  level->bombManager()->ExplodeAllBombs();
  Frames(2);
  ASSERT_EQ(haptics.size(), 1u);
  EXPECT_EQ(haptics[0].type, HapticType::MediumImpact);
  EXPECT_TRUE(haptics[0].instant);
  // Looked up under the level and not under the column, because the column is gone by now and the
  // effect has to outlive it.
  engine::Node* effect = level->node().FindChild("BombExplosion");
  ASSERT_NE(effect, nullptr);
  // The bomb sat at local height 0, the column's centre, which is 1.5 m above the ground.
  EXPECT_NEAR(effect->position().y, 1.5f, 1e-4f);
  EXPECT_NEAR(glm::dot(effect->forward(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);  // shoots up
}

TEST_F(BombTest, TheLedBlinksFasterOnceTheSequenceStarts) {
  Level* level = Columns(1, 1);
  Bomb* bomb = level->bombManager()->PlaceBomb(AtHeight(Piece(level, 0), 0.0f), Piece(level, 0));
  Frames(1);
  const float t = static_cast<float>(driver.runtime().time().time);
  // The weight is a sine of the running time, so the time is read after the same frame that
  // updated the bomb.
  EXPECT_NEAR(bomb->ledWeight(), std::sin(t * bomb->m_ledBlinkSpeed) * bomb->m_ledBlinkAmplitude, 1e-4f);
  level->bombManager()->ExplodeAllBombs();
  // No frame runs between the call and this check: the faster blinking is set by ExplodeAllBombs
  // itself, before the first bomb goes off.
  EXPECT_EQ(bomb->m_ledBlinkSpeed, bomb->m_ledBlinkSpeedOnExplode);
}

}  // namespace
}  // namespace gameplaytest
