/*
 * Plays one level with one set of bombs from a clean start and reports how it ended. Play resets
 * the class-wide gameplay state, builds its own services, driver, physics and scene, waits for the
 * level, places the bombs, sets them off and steps frames until the play is decided or the frames
 * run out. Event handlers record the decision and the first blast while the frames run. Each way
 * out goes through one closure that reads the results from the living level and then tears the
 * scene down, so nothing may use the level after it.
 */
#include "app/autoplay/level_lab.h"

#include "app/autoplay/solution_player.h"
#include "audio/feedback.h"
#include "config/template_registry.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/characters/bonus_character.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/common/gameplay_templates.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/flow/main_scene_gameplay.h"
#include "gameplay/flow/qbx_game_manager.h"
#include "gameplay/height/height_checker.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolvek {

namespace {

// The first error logged during a play (a level that cannot be built, a missing template, ...).
struct ErrorCatcher {
  std::string first;
  // The log holds this object's address, hence the deleted copies and the unhooking in the
  // destructor.
  ErrorCatcher() { engine::log::SetObserver(&Record, this); }
  ~ErrorCatcher() { engine::log::SetObserver(nullptr, nullptr); }
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
  static void Record(engine::log::Level level, std::string_view text, void* user) {
    auto* self = static_cast<ErrorCatcher*>(user);
    // Only the first error is kept, since later ones are often just its consequences.
    if (level == engine::log::Level::Error && self->first.empty()) self->first = std::string(text);
  }
};

// These values outlive a play. A levelLoaded left true by the previous play, for example, could
// satisfy the loading wait in Play too early.
void ResetGameplayState() {
  GameConfig::ResetClassWideState();
  GameDatas::ResetClassWideState();
  CameraManager::ResetClassWideState();
  GameManager::levelLoaded = false;
  Feedback::Reset();
  GameplayHooks::Reset();
  // Analytics are not this bench's business.
  GameplayHooks::Get().sendAnalytics = nullptr;
  engine::Input::Reset();
}

}  // namespace

const char* ResultName(LabOutcome::Result result) {
  switch (result) {
    case LabOutcome::Result::Won: return "won";
    case LabOutcome::Result::Lost: return "lost";
    case LabOutcome::Result::Undecided: return "undecided";
    case LabOutcome::Result::Error: return "error";
  }
  return "?";
}

LevelLab::LevelLab(GameConfig config, GameAssets assets) : m_config(std::move(config)), m_assets(std::move(assets)) {}

LabOutcome LevelLab::Play(const LevelDescription& level, const std::vector<SolutionBomb>& bombs,
                          const LabOptions& options) {
  LabOutcome outcome;
  outcome.targetHeight = level.targetHeight;
  // Set up ahead of the reset and the build, so that errors logged while the level is being made
  // are caught too.
  ErrorCatcher errors;
  ResetGameplayState();
  GameplayRandom::Seed(options.seed);

  // Working copies: the level list is replaced below and the configuration is initialised, while
  // the members stay as given for the next play.
  GameConfig config = m_config;
  GameAssets assets = m_assets;
  assets.gameLevels = {level.name};
  GameDatas datas;
  TemplateRegistry templates;
  RegisterGameplayTemplates(templates, assets);

  {
    // The inner block ends before the configuration, assets, player data and templates declared
    // above it, so the driver and physics world go first and never outlive what they use.
    engine::HeadlessDriver driver(options.frameSeconds);
    // Order matters here: this stage is added before the physics world exists and the other one
    // after it, which puts them on either side of the world's own step.
    if (options.beforePhysicsStep) driver.runtime().AddStage(engine::FramePhase::PhysicsStep, options.beforePhysicsStep);
    engine::TweenManager tweens(driver.runtime());
    engine::PhysicsWorld physics(driver.runtime(), options.physics.value_or(engine::PhysicsSettings{}));
    if (options.afterPhysicsStep) driver.runtime().AddStage(engine::FramePhase::PhysicsStep, options.afterPhysicsStep);
    LevelRegistry levels(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets, &templates);
    levels.Add(level);
    // The services are given addresses of locals, so they must be set before the scene is built
    // and cleared before Play returns.
    GameplayServices::Set({&config, &assets, &datas, &templates, &levels});

    bool decided = false;
    bool won = false;
    float decidedAt = 0.0f;
    engine::InputStage input;
    driver.runtime().AddStage(engine::FramePhase::Input, &input);
    engine::Scene& scene = driver.runtime().LoadEmptyScene("MainScene");
    QBXGameManager* manager = BuildMainSceneGameplay(scene).gameManager;
    // Only the first decision counts. Frames may run on after it when minSecondsAfterPhysics is
    // set, and a later event must not change the result or its time.
    engine::Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool isWin) {
      if (decided) return;
      decided = true;
      won = isWin;
      decidedAt = manager->levelTime();
    });

    // Declared ahead of the closure so that it can be reset on the early exits too, where nothing
    // was subscribed yet.
    engine::Subscription exploded;
    // Reads everything from the level first, then dismantles the play. An Error without a text of
    // its own takes the first logged one.
    auto finish = [&](LabOutcome::Result result, std::string error = {}) {
      outcome.result = result;
      outcome.error = std::move(error);
      if (outcome.error.empty() && result == LabOutcome::Result::Error) outcome.error = errors.first;
      Level* played = manager->level();
      if (played && played->heightChecker) outcome.finalHeight = played->heightChecker->GetHighestPoint();
      if (played) {
        played->CheckBuildingList();
        if (options.onEnd) options.onEnd(*played);
        outcome.elementsAtEnd = static_cast<int>(played->m_buildingElements.size());
        outcome.coins = played->softCurrencyCollected;
        for (const BonusCharacter* character : played->node().GetComponentsInChildren<BonusCharacter>(true)) {
          ++outcome.characters;
          outcome.charactersCrushed += character->crushed() ? 1 : 0;
        }
      }
      // The handlers refer to the manager and to locals of this play, so they are dropped before
      // the scene is unloaded.
      ended.Reset();
      exploded.Reset();
      driver.runtime().LoadEmptyScene("Empty");
      driver.RunFrame();  // the unload happens at the frame
      driver.runtime().FlushDestroyed();
      driver.runtime().RemoveStage(engine::FramePhase::Input, &input);
      if (options.beforePhysicsStep) driver.runtime().RemoveStage(engine::FramePhase::PhysicsStep, options.beforePhysicsStep);
      if (options.afterPhysicsStep) driver.runtime().RemoveStage(engine::FramePhase::PhysicsStep, options.afterPhysicsStep);
      GameplayServices::Clear();
    };

    driver.RunFrame();    // the manager's first frame registers its start with the configuration
    config.Initialize();  // ... which loads the first level of the rotation
    const bool loaded = driver.RunUntil([&] { return GameManager::levelLoaded && !manager->inLoading(); }, 10);
    Level* played = manager->level();
    if (!loaded || !played) {
      // A logged error says more than the general text, so it wins when there is one.
      finish(LabOutcome::Result::Error, errors.first.empty() ? "the level was not loaded" : errors.first);
      return outcome;
    }

    manager->StartGame();
    // chooseBombs sees the level already built and started; when it is set, the bombs passed to
    // Play are ignored.
    const PlacementReport placement = PlaceBombs(*played, options.chooseBombs ? options.chooseBombs(*played) : bombs);
    outcome.bombsPlaced = placement.placed;
    if (!placement.error.empty()) {
      finish(LabOutcome::Result::Error, placement.error);
      return outcome;
    }
    if (options.onPlaced) options.onPlaced(*played);
    BombManager* bombManager = played->bombManager();
    bool physicsOn = false;
    float physicsOnAt = 0.0f;
    // Subscribed before the boom so that no blast is missed. Several bombs may report, but only
    // the first sets the time and calls onPhysicsOn.
    exploded = BombManager::onBombExploded.Subscribe([&] {
      if (physicsOn) return;
      physicsOn = true;
      physicsOnAt = manager->levelTime();
      if (options.onPhysicsOn) options.onPhysicsOn(*played);
    });
    bombManager->ExplodeAllBombs();

    float lowest = std::numeric_limits<float>::infinity();
    // Rounded up to whole frames: 40 s at 1/60 s gives 2400. Counting frames ends the loop even if
    // the level's clock stands still.
    const int maxFrames = static_cast<int>(std::ceil(options.maxSeconds / options.frameSeconds));
    // Without a minimum the run stops once decided. With a minimum of 5 s, physics on at 1 s and a
    // decision at 4 s, it goes on until the level time reaches 6 s.
    auto keepGoing = [&] {
      if (!decided) return true;
      return options.minSecondsAfterPhysics > 0.0f &&
             (!physicsOn || manager->levelTime() - physicsOnAt < options.minSecondsAfterPhysics);
    };
    for (int frame = 0; frame < maxFrames && keepGoing(); ++frame) {
      driver.RunFrame();
      ++outcome.frames;
      if (bombManager->bombsHaveExploded && played->heightChecker) {
        const float height = played->heightChecker->GetHighestPoint();
        // Frames run after the decision do not lower this value, though onHeight still gets their
        // heights.
        if (!decided) lowest = std::min(lowest, height);
        if (options.onHeight) options.onHeight(manager->levelTime(), height);
      }
    }
    // Still infinite when no height was sampled before the decision; reported as 0 then.
    outcome.lowestHeight = std::isfinite(lowest) ? lowest : 0.0f;
    outcome.seconds = decided ? decidedAt : manager->levelTime();
    finish(decided ? (won ? LabOutcome::Result::Won : LabOutcome::Result::Lost) : LabOutcome::Result::Undecided);
  }
  return outcome;
}

}  // namespace Tolvek
