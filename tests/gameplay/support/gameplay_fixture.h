// A headless main scene for gameplay tests: deterministic frames, tweens, a physics world, input,
// an in-memory configuration, catalogue, player data and equipment, the gameplay templates, and recorders
// of the analytics events and haptics the gameplay sends.
#pragma once

#include "config/game_assets.h"
#include "config/game_config.h"
#include "config/template_registry.h"
#include "data/game_datas.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/common/gameplay_templates.h"
#include "audio/feedback.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/flow/qbx_game_manager.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/headless_driver.h"
#include "platform/tween/tween_manager.h"
#include "support/log_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace gameplaytest {

using namespace Tolvek;

struct SentEvent {
  std::string name;
  engine::AnalyticsProperties properties;
  bool forceSending;
};

struct PlayedHaptic {
  HapticType type;
  bool direct;
  bool instant;
};

using testsupport::LogLines;

// What the player wears, set by a test: nothing until then (characters keep their own looks).
struct InMemoryEquipment final : EquippedContent {
  EquippedOutfit outfit;
  EquippedOutfit Outfit() const override { return outfit; }
};

// A 1 × 3 × 1 column on the ground whose top falls below a 2.5 m target line once its slab at
// 0.9..1.5 m is cut out (one bomb at local height -0.3).
inline LevelDescription TinyColumnLevel(const std::string& name = "tiny_column") {
  LevelDescription level;
  level.name = name;
  level.bombStock = 2;
  level.targetHeight = 2.5f;
  level.ground = GroundDescription{20, 2, 0.0f};
  PieceDescription column;
  column.id = "column";
  column.shape = PieceShape::Box;
  column.size = {1.0f, 3.0f, 1.0f};
  column.position = {0.0f, 1.5f, 0.0f};
  column.bombBand = {-1.2f, 1.2f};
  level.pieces.push_back(column);
  level.solution.push_back({"column", -0.3f});
  return level;
}

class GameplayTest : public ::testing::Test {
 protected:
  GameplayTest() {
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    CameraManager::ResetClassWideState();
    GameManager::levelLoaded = false;
    Feedback::Reset();
    GameplayHooks::Reset();
    engine::Input::Reset();
    GameplayRandom::Seed(12345);
    driver.runtime().AddStage(engine::FramePhase::Input, &inputStage);
    scene = &driver.runtime().LoadEmptyScene("MainScene");

    assets.bombPrefab = "Bomb";
    assets.physicCubePrefab = "PhysicsCube";
    assets.bombExplosionParticles = "BombExplosion";
    assets.tutorialManagerPrefab = "TutorialManager";
    RegisterGameplayTemplates(templates, assets);
    levels = std::make_unique<LevelRegistry>(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets, &templates);
    GameplayServices::Set({&config, &assets, &datas, &templates, levels.get(), &equipment});

    GameplayHooks::Get().sendAnalytics = [this](const std::string& name,
                                                 const engine::AnalyticsProperties& properties, bool force) {
      events.push_back({name, properties, force});
    };
    Feedback& feedback = Feedback::Get();
    feedback.playHapticDirect = [this](HapticType type) { haptics.push_back({type, true, true}); };
    feedback.playGlobalHaptic = [this](HapticType type, bool instant) { haptics.push_back({type, false, instant}); };
  }

  ~GameplayTest() override {
    // Scene objects go while the physics world and the services are still there.
    driver.runtime().LoadEmptyScene("Empty");
    driver.runtime().FlushDestroyed();
    GameplayServices::Clear();
    Feedback::Reset();
    GameplayHooks::Reset();
    GameConfig::ResetClassWideState();
    engine::Input::Reset();
  }

  void Frames(int count) { driver.RunFrames(count); }
  // Runs frames for at least `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / driver.frameSeconds() - 1e-4f))); }

  // Adds the description to the registry and builds a live copy, initialised as the game manager
  // does (call Frames(1) afterwards to run its first frame).
  Level* BuildLevel(const LevelDescription& description) {
    levels->Add(description);
    auto built = levels->Instantiate(description.name, *scene);
    EXPECT_TRUE(built.IsOk()) << built.Error();
    if (!built) return nullptr;
    built.Value()->Initialize();
    return built.Value();
  }

  // A main camera looking along +Z at the building from `position`.
  engine::Camera* AddMainCamera(const glm::vec3& position = {0.0f, 1.5f, -10.0f},
                                const glm::vec3& lookAt = {0.0f, 1.5f, 0.0f}) {
    engine::Node* node = scene->CreateNode("MainCamera");
    node->SetTag("MainCamera");
    node->SetPosition(position);
    node->LookAt(lookAt);
    return node->AddComponent<engine::Camera>();
  }

  std::vector<SentEvent> EventsNamed(const std::string& name) const {
    std::vector<SentEvent> found;
    for (const auto& event : events) {
      if (event.name == name) found.push_back(event);
    }
    return found;
  }

  engine::HeadlessDriver driver;
  engine::InputStage inputStage;
  engine::TweenManager tweens{driver.runtime()};
  engine::PhysicsWorld physics{driver.runtime()};
  engine::Scene* scene = nullptr;

  GameConfig config;
  GameAssets assets;
  GameDatas datas;
  TemplateRegistry templates;
  std::unique_ptr<LevelRegistry> levels;
  InMemoryEquipment equipment;

  std::vector<SentEvent> events;
  std::vector<PlayedHaptic> haptics;
};

}  // namespace gameplaytest
