// The gameplay part of the main scene, composed the way the game runs it, for the application's
// scene builder, the autoplay tools and the tests:
//
//   GameManager      QBXGameManager (awakeFunctions from the options)
//   MainCamera       engine::Camera (tag "MainCamera") + engine::CameraBrain; the brain's field of
//                    view goes to the camera
//   CameraManager    CameraManager with one Game view ("GameView", following "CameraTarget",
//                    dynamic target "CameraDynamicTarget"); child ScreenShake: ScreenShakeHelper
//   FXManager        FXManager (shaking through the ScreenShake) + FxSpawner
//   InputManager     InputManager; child SlideArea: SlideArea over the whole screen
//   PlayerController PlayerController aiming at GameplayLayers::kAimMask, child BombPreview
//
// The level itself is built by the game manager once the configuration is initialised.
// GameplayServices must be set, and the gameplay templates registered, before the first frame.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Camera;
class CameraBrain;
class Scene;
}  // namespace engine

namespace Tolvek {

class CameraManager;
class InputManager;
class PlayerController;
class QBXGameManager;
class ScreenShakeHelper;
class SlideArea;

struct MainSceneGameplayOptions {
  std::vector<std::string> gameManagerAwakeFunctions{"InitTutorial"};
  float castRadius = 0.2f;   // aiming sphere
  float castOffset = 0.0f;   // screen pixels above the finger
  float blendSeconds = 0.6f;  // camera blends between the level's views
};

struct MainSceneGameplay {
  QBXGameManager* gameManager = nullptr;
  engine::Camera* camera = nullptr;
  engine::CameraBrain* brain = nullptr;
  CameraManager* cameraManager = nullptr;
  ScreenShakeHelper* shaker = nullptr;
  InputManager* inputManager = nullptr;
  SlideArea* slideArea = nullptr;
  PlayerController* player = nullptr;
};

MainSceneGameplay BuildMainSceneGameplay(engine::Scene& scene, const MainSceneGameplayOptions& options = {});

}  // namespace Tolvek
