// level_preview: a picture of a level file as the player sees it in one phase, to check its
// camera views, colours and hints (needs a display; `xvfb-run -s "-screen 0 1080x1920x24"` works).
//
//   level_preview content/levels/level_07.json start  level_07_start.png
//   level_preview content/levels/level_07.json inGame level_07_game.png
//   level_preview content/levels/level_07.json won    level_07_won.png   (plays the solution)
//
// The view of the phase is shown by the level as in the game (Level::StartGame, OnLevelEnd); the
// picture is taken once the camera has blended to it.
#include "app/autoplay/level_lab.h"
#include "app/autoplay/solution_player.h"
#include "app/engine_systems.h"
#include "config/config_loader.h"
#include "config/template_registry.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/common/gameplay_templates.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/flow/main_scene_gameplay.h"
#include "gameplay/flow/qbx_game_manager.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_file.h"
#include "gameplay/level/level_registry.h"
#include "platform/log/log.h"
#include "platform/render/light.h"
#include "platform/scene/runtime.h"
#include "platform/window/window_driver.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <iostream>
#include <string>

namespace {

using namespace Tolvek;

// Drives the phase: starts the level and plays the solution at the frames the timeline says.
class PreviewDirector final : public engine::FrameStage {
 public:
  std::string phase;
  const LevelDescription* description = nullptr;
  int frame = 0;
  void RunStage(engine::FramePhase, engine::Runtime&, float) override {
    ++frame;
    GameManager* manager = GameManager::instance();
    if (!manager || !manager->level() || frame != 4) return;
    if (phase == "start") return;
    manager->StartGame();
    if (phase == "won" || phase == "failed") {
      PlaceBombs(*manager->level(), description->solution);
      manager->level()->bombManager()->ExplodeAllBombs();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: level_preview LEVEL.json start|inGame|won PICTURE.png\n";
    return 2;
  }
  const std::string file = argv[1], phase = argv[2], picture = argv[3];
  if (phase != "start" && phase != "inGame" && phase != "won") {
    std::cerr << "level_preview: the phase is start, inGame or won, not \"" << phase << "\"\n";
    return 2;
  }
  auto level = LoadLevelFile(file);
  if (!level) {
    std::cerr << level.Error() << "\n";
    return 2;
  }
  ConfigLoadOptions configOptions;
  configOptions.checkLevelFiles = false;
  auto loaded = LoadConfiguration(configOptions);
  if (!loaded) {
    std::cerr << loaded.Error() << "\n";
    return 2;
  }
  engine::log::ConfigureLogging("", false);

  // When the picture is taken: after the blend to the phase's view, or after the decision.
  int shotFrame = 4 + 60;
  if (phase == "won") {
    LevelLab lab(loaded.Value().config, loaded.Value().assets);
    const LabOutcome outcome = lab.Play(level.Value(), level.Value().solution, {.seed = 11});
    if (!outcome.won()) {
      std::cerr << "level_preview: the solution does not win (" << ResultName(outcome.result) << ")\n";
      return 1;
    }
    shotFrame = 4 + static_cast<int>(std::ceil(outcome.seconds * 60.0f)) + 60;
  }

  engine::WindowSettings settings;
  settings.screenshotPath = picture;
  settings.screenshotFrame = shotFrame;
  engine::WindowDriver window(settings);
  std::string error;
  if (!window.Open(&error)) {
    std::cerr << "level_preview: " << error << "\n";
    return 1;
  }
  auto backend = engine::CreateGlRenderBackend(&error);
  if (!backend) {
    std::cerr << "level_preview: " << error << "\n";
    return 1;
  }
  int code = 0;
  {
    engine::Runtime runtime;
    EngineSystems systems(runtime, {.renderBackend = std::move(backend), .nullAudio = true});
    GameConfig::ResetClassWideState();
    GameDatas::ResetClassWideState();
    GameplayRandom::Seed(11);
    GameConfig config = loaded.Value().config;
    GameAssets assets = loaded.Value().assets;
    assets.gameLevels = {level.Value().name};
    GameDatas datas;
    TemplateRegistry templates;
    RegisterGameplayTemplates(templates, assets);
    LevelRegistry levels(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets, &templates);
    levels.Add(level.Value());
    GameplayServices::Set({&config, &assets, &datas, &templates, &levels});

    PreviewDirector director;
    director.phase = phase;
    director.description = &level.Value();
    runtime.AddStage(engine::FramePhase::EndOfFrame, &director);
    engine::Scene& scene = runtime.LoadEmptyScene("MainScene");
    auto* sun = scene.CreateNode("Sun");
    sun->SetRotation(glm::quat(glm::radians(glm::vec3(50.0f, -35.0f, 0.0f))));
    sun->AddComponent<engine::Light>();
    BuildMainSceneGameplay(scene);
    runtime.RunFrame(1.0f / 60.0f);
    config.Initialize();
    code = window.Run(runtime);
    runtime.RemoveStage(engine::FramePhase::EndOfFrame, &director);
    runtime.LoadEmptyScene("Empty");
    runtime.RunFrame(1.0f / 60.0f);
    runtime.FlushDestroyed();
    GameplayServices::Clear();
  }
  if (code == 0) std::cout << picture << "\n";
  return code;
}
