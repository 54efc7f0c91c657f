// Whole levels, headless: a level file played through the game flow with touches until it is
// won, and the collapse of a level hashed after a fixed number of steps (determinism).
#include "gameplay/support/gameplay_fixture.h"

#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/building/building_element.h"
#include "gameplay/building/physic_cube.h"
#include "gameplay/camera/screen_shake_helper.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/flow/main_scene_gameplay.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/height/height_plan.h"
#include "gameplay/level/level_registry.h"
#include "gameplay/input/input_manager.h"
#include "platform/camera_rig/camera_brain.h"
#include "platform/render/font_atlas.h"
#include "platform/render/text_label.h"
#include "platform/text/glyph_atlas.h"
#include "platform/scene/scene.h"

#include <cstring>
#include <fmt/format.h>

namespace gameplaytest {
namespace {

class LevelPlayTest : public GameplayTest {
 protected:
  void ComposeMainScene() { BuildMainSceneGameplay(*scene); }

  glm::vec2 ScreenOf(const glm::vec3& world) const {
    const glm::vec3 point = engine::Camera::main()->WorldToScreenPoint(world);
    return {point.x, point.y};
  }
};

TEST_F(LevelPlayTest, TheExampleLevelIsWonWithItsSolutionPlacedByTouch) {
  assets.gameLevels = {"example_column"};
  ComposeMainScene();
  config.Initialize();
  Frames(3);
  GameManager* manager = GameManager::instance();
  Level* level = manager->level();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->node().name(), "example_column");
  auto description = levels->Description("example_column");
  ASSERT_TRUE(description.IsOk()) << description.Error();
  // The tutorial hint belongs to the play: hidden while the menu shows, there once it starts.
  ASSERT_TRUE(level->tutoSpriteGO);
  Seconds(1.0f);
  EXPECT_FALSE(level->tutoSpriteGO->activeInHierarchy());

  manager->StartGame();
  EXPECT_TRUE(level->tutoSpriteGO->activeInHierarchy());
  Seconds(1.0f);  // the blend to the in-game view
  ASSERT_EQ(level->tutoObjToDisable.size(), 1u);
  EXPECT_TRUE(level->tutoObjToDisable[0]->activeSelf());

  for (const SolutionBomb& bomb : description.Value()->solution) {
    engine::Node* piece = level->node().Find("Building/" + bomb.piece);
    ASSERT_NE(piece, nullptr) << bomb.piece;
    const glm::vec2 screen = ScreenOf(piece->TransformPoint({0.0f, bomb.height, -0.5f}));
    engine::Input::QueueTouchBegan(1, screen);
    Frames(4);
    engine::Input::QueueTouchEnded(1, screen);
    Frames(1);
  }
  ASSERT_EQ(level->bombManager()->placedBombs().size(), description.Value()->solution.size());
  EXPECT_FALSE(level->tutoObjToDisable[0]->activeSelf());
  EXPECT_FALSE(level->tutoSpriteGO->activeSelf());

  engine::Input::QueueKey(engine::KeyCode::Space, true);
  Frames(1);
  engine::Input::QueueKey(engine::KeyCode::Space, false);

  bool ended = false, won = false;
  auto subscription = GameManager::onLevelEnd.Subscribe([&](bool result) {
    ended = true;
    won = result;
  });
  ASSERT_TRUE(driver.RunUntil([&] { return ended; }, 60 * 12));
  EXPECT_TRUE(won);
  EXPECT_LE(level->heightChecker->GetHighestPoint(), description.Value()->targetHeight);
  EXPECT_EQ(manager->gameState(), GameState::EndGame);
  EXPECT_TRUE(datas.haveCompleteTutorial());
  EXPECT_EQ(datas.levelProgression(), 1);
  EXPECT_EQ(datas.totalLevelDoneCount(), 1);
  const auto finishes = EventsNamed("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].properties[8].second, engine::AnalyticsValue(std::string("win")));
  EXPECT_EQ(finishes[0].properties[1].second, engine::AnalyticsValue(std::string("example_column")));
  EXPECT_EQ(finishes[0].properties.back(),
            (std::pair<std::string, engine::AnalyticsValue>{
                "bombs_used", static_cast<int>(description.Value()->solution.size())}));

  // The next level is built behind the fade, as the end screens ask.
  manager->SetTargetLevelAndLoadLevel();
  Frames(3);
  ASSERT_NE(manager->level(), nullptr);
  EXPECT_NE(manager->level(), level);
}

// FNV-1a over the bits of every piece's and cube's position and rotation.
uint64_t HashBuilding(const Level& level) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  auto add = [&](const engine::Node& node) {
    const glm::vec3 p = node.position();
    const glm::quat q = node.rotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
  };
  for (const auto& element : level.m_buildingElements) {
    if (element) add(element->node());
  }
  for (const PhysicCube* cube : level.node().GetComponentsInChildren<PhysicCube>()) add(cube->node());
  return hash;
}

// One collapse of the showcase level in a world of its own: built, its solution placed, set
// off, then 300 frames (5 s) of simulation.
uint64_t CollapseOfShowcase(uint64_t seed) {
  engine::HeadlessDriver driver;
  engine::TweenManager tweens{driver.runtime()};
  engine::PhysicsWorld physics{driver.runtime()};
  engine::Scene& scene = driver.runtime().LoadEmptyScene("MainScene");
  GameConfig config;
  GameAssets assets;
  assets.bombPrefab = "Bomb";
  assets.physicCubePrefab = "PhysicsCube";
  assets.bombExplosionParticles = "BombExplosion";
  GameDatas datas;
  datas.SetHaveCompleteTutorial(true);
  TemplateRegistry templates;
  RegisterGameplayTemplates(templates, assets);
  LevelRegistry levels(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets, &templates);
  GameplayServices::Set({&config, &assets, &datas, &templates, &levels});
  GameplayRandom::Seed(seed);

  uint64_t hash = 0;
  auto built = levels.Instantiate("example_showcase", scene);
  EXPECT_TRUE(built.IsOk()) << built.Error();
  if (built) {
    Level* level = built.Value();
    level->Initialize();
    driver.RunFrames(1);
    for (const SolutionBomb& bomb : levels.Description("example_showcase").Value()->solution) {
      engine::Node* piece = level->node().Find("Building/" + bomb.piece);
      level->bombManager()->PlaceBomb(piece->TransformPoint({0.0f, bomb.height, 0.0f}), piece);
    }
    const uint64_t standing = HashBuilding(*level);
    const float before = level->heightChecker->GetHighestPoint();
    level->bombManager()->ExplodeAllBombs();
    driver.RunFrames(300);
    EXPECT_TRUE(level->bombManager()->bombsHaveExploded);
    hash = HashBuilding(*level);
    // The collapse really happened: the pieces moved and the top came down below the line.
    EXPECT_NE(hash, standing);
    EXPECT_LT(level->heightChecker->GetHighestPoint(), before);
    EXPECT_LE(level->heightChecker->GetHighestPoint(), levels.Description("example_showcase").Value()->targetHeight);
  }
  driver.runtime().LoadEmptyScene("Empty");
  driver.runtime().FlushDestroyed();
  GameplayServices::Clear();
  return hash;
}

// The in-world labels' glyphs are made while the level is built (under the cover): drawing the
// labels in play, with the heights a collapse can show, makes none.
TEST(LevelLabels, TheirGlyphsAreMadeWhileTheLevelIsBuilt) {
  const engine::FontAtlas* atlas = engine::FontAtlas::Default();
  if (!atlas) GTEST_SKIP() << "no label font on this machine";
  GameAssets assets;
  assets.bombPrefab = "Bomb";
  assets.physicCubePrefab = "PhysicsCube";
  TemplateRegistry templates;
  RegisterGameplayTemplates(templates, assets);
  LevelRegistry levels(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets, &templates);
  auto built = levels.Template("example_showcase");
  ASSERT_TRUE(built) << built.Error();
  const size_t made = engine::text::GlyphAtlas::Shared().glyphCount();

  std::vector<const engine::TextLabel*> labels;
  built.Value()->VisitSubtree([&labels](const engine::Node& node) {
    for (const auto* label : node.GetComponents<engine::TextLabel>()) labels.push_back(label);
    return true;
  });
  ASSERT_FALSE(labels.empty()) << "the level has height labels";
  for (const auto* label : labels) label->Glyphs(*atlas);
  for (float height = -30.0f; height <= 150.0f; height += 0.5f) atlas->MeasureWidth(HeightPlan::FormatHeight(height));
  EXPECT_EQ(engine::text::GlyphAtlas::Shared().glyphCount(), made);
}

TEST(LevelCollapse, IsTheSameEveryRun) {
  // Expected value of this build of the physics and the level; when a deliberate change moves
  // it, replace it by the printed one.
  constexpr uint64_t kExpected = 0x82afc0a3e0048ee4ull;
  Feedback::Reset();
  GameplayHooks::Reset();
  const uint64_t first = CollapseOfShowcase(2024);
  const uint64_t second = CollapseOfShowcase(2024);
  EXPECT_EQ(first, second) << "two runs of the same collapse differ";
  EXPECT_EQ(first, kExpected) << fmt::format("collapse hash is 0x{:016x}", first);
}

}  // namespace
}  // namespace gameplaytest
