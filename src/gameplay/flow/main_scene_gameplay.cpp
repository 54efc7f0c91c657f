/*
 * Builds the main scene's gameplay nodes in code and returns pointers to the components callers
 * need. Parts are created in the order they depend on each other: the camera brain first, then the
 * screen shaker that uses it, then the effects that use the shaker. The game manager comes last,
 * when the camera, input and player nodes already exist.
 */
#include "gameplay/flow/main_scene_gameplay.h"

#include "gameplay/bombs/player_controller.h"
#include "gameplay/characters/fx_manager.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/camera/screen_shake_helper.h"
#include "gameplay/common/gameplay_layers.h"
#include "gameplay/common/gameplay_templates.h"
#include "gameplay/flow/qbx_game_manager.h"
#include "gameplay/input/input_manager.h"
#include "gameplay/input/slide_area.h"
#include "platform/camera_rig/camera_brain.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace Tolvek {

MainSceneGameplay BuildMainSceneGameplay(engine::Scene& scene, const MainSceneGameplayOptions& options) {
  MainSceneGameplay built;

  engine::Node* cameraNode = scene.CreateNode("MainCamera");
  cameraNode->SetTag("MainCamera");
  cameraNode->SetPosition({0.0f, 6.0f, -12.0f});
  built.camera = cameraNode->AddComponent<engine::Camera>();
  built.brain = cameraNode->AddComponent<engine::CameraBrain>();
  built.brain->defaultBlendSeconds = options.blendSeconds;
  // The sink holds a Ref rather than the raw pointer, so a call after the camera is destroyed does
  // nothing.
  engine::Ref<engine::Camera> camera(built.camera);
  built.brain->fieldOfViewSink = [camera](float fov) {
    if (camera) camera->fieldOfView = fov;
  };

  engine::Node* directorNode = scene.CreateNode("CameraManager");
  directorNode->SetActive(false);  // wired before it wakes
  auto* director = directorNode->AddComponent<CameraManager>();
  engine::Node* target = directorNode->CreateChild("CameraTarget");
  engine::Node* dynamic = directorNode->CreateChild("CameraDynamicTarget");
  engine::Node* gameViewNode = directorNode->CreateChild("GameView");
  auto* gameView = gameViewNode->AddComponent<engine::VirtualCamera>();
  // The same offset as the main camera's starting position, so with the target at the origin the
  // view begins where the camera already stands.
  gameView->followOffset = {0.0f, 6.0f, -12.0f};
  gameView->lookAt = target;
  gameView->lens.fieldOfView = 50.0f;
  gameView->SetPriority(0);  // the level's views take over from the first level on
  director->m_defaultTarget = target;
  director->m_dynamicTarget = dynamic;
  director->m_vCamList.push_back(VCam{"Game", true, CameraType::Game, gameView});
  auto* shaker = directorNode->CreateChild("ScreenShake")->AddComponent<ScreenShakeHelper>();
  shaker->m_brain = built.brain;
  // Everything the director and its children refer to must be assigned by now, as activation wakes
  // them.
  directorNode->SetActive(true);
  built.cameraManager = director;
  built.shaker = shaker;

  // The level effects: splash, smoke, confetti, preset shakes and keyed effects.
  engine::Node* fxNode = scene.CreateNode("FXManager");
  fxNode->AddComponent<FXManager>()->m_shaker = shaker;
  fxNode->AddComponent<FxSpawner>();

  engine::Node* inputNode = scene.CreateNode("InputManager");
  built.inputManager = inputNode->AddComponent<InputManager>();
  built.slideArea = inputNode->CreateChild("SlideArea")->AddComponent<SlideArea>();
  built.inputManager->m_slideArea = built.slideArea;

  engine::Node* playerNode = scene.CreateNode("PlayerController");
  built.player = playerNode->AddComponent<PlayerController>();
  built.player->m_levelElementLayer = GameplayLayers::kAimMask;
  built.player->m_castRadius = options.castRadius;
  built.player->m_castOffset = options.castOffset;
  // The scene adopts the preview under the player node; the player keeps only a reference to it.
  built.player->m_bombPreview = scene.Adopt(MakeBombPreview(), playerNode);

  engine::Node* managerNode = scene.CreateNode("GameManager");
  // GameManager::Awake reads awakeFunctions, so the node stays inactive until the list is
  // assigned. Activated earlier, it would run an empty list and the hooks would be missed.
  managerNode->SetActive(false);
  built.gameManager = managerNode->AddComponent<QBXGameManager>();
  built.gameManager->awakeFunctions = options.gameManagerAwakeFunctions;
  managerNode->SetActive(true);
  return built;
}

}  // namespace Tolvek
