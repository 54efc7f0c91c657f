#include "app/scenes/scene_builders.h"

#include "app/application_manager.h"
#include "platform/scene/runtime.h"

namespace Tolvek {
namespace {

// Sits in the first scene and asks for the main scene on its first frame; the application
// manager, persistent, boots meanwhile.
class InitSceneLoader : public engine::ComponentBase<InitSceneLoader> {
 protected:
  void Start() override { ApplicationManager::LoadScene(SceneId::MainScene); }
};

void BuildInitScene(engine::Scene& scene, const GameConfig& config, const GameAssets& assets) {
  scene.CreateNode("ApplicationManager")->AddComponent<ApplicationManager>(config, assets);
  scene.CreateNode("SceneLoader")->AddComponent<InitSceneLoader>();
}

void BuildMainScene(engine::Scene& scene, const SceneBuildOptions&) { scene.CreateNode("MainSceneRoot"); }

}  // namespace

void RegisterGameScenes(engine::Runtime& runtime, const GameConfig& config, const GameAssets& assets,
                        const SceneBuildOptions& options) {
  runtime.RegisterScene(SceneName(SceneId::InitScene),
                        [config, assets](engine::Scene& scene) { BuildInitScene(scene, config, assets); });
  runtime.RegisterScene(SceneName(SceneId::MainScene),
                        [options](engine::Scene& scene) { BuildMainScene(scene, options); });
}

}  // namespace Tolvek
