/*
 * Registers the builders of the two scenes and wires the game's parts together inside them. The
 * first scene creates the application manager with its ad and store agents, then asks for the main
 * scene. The main scene's builder depends on that manager: it prepares the templates and levels,
 * publishes the gameplay services, connects the interface and the reminders, and then builds
 * gameplay, interface and scene manager in that order, each using what came before. The templates
 * and levels live in a GameplayContent shared by every build of the main scene, so they are set up
 * only once.
 */
#include "app/scenes/scene_builders.h"

#include "app/ads_wiring.h"
#include "app/application_manager.h"
#include "app/purchase_wiring.h"
#include "app/interface_wiring.h"
#include "app/player_equipment.h"
#include "app/scene_managers/main_scene_manager.h"
#include "app/scenes/shadow_setting.h"
#include "app/scenes/theme_applier.h"
#include "config/template_registry.h"
#include "gameplay/common/gameplay_templates.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/flow/main_scene_gameplay.h"
#include "gameplay/level/level_registry.h"
#include "platform/device/data_folder.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/runtime.h"
#include "platform/camera_rig/virtual_camera.h"
#include "gameplay/flow/qbx_game_manager.h"
#include "ui/screens/main_panel.h"
#include "ui/screens/main_scene_ui.h"
#include "services/notifications/desktop_local_notification_system.h"
#include "services/notifications/local_notification_manager.h"
#include "ui/screens/main_scene_ui_manager.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace Tolvek {
namespace {

// Sits in the first scene and asks for the main scene on its first frame; the application
// manager, persistent, boots meanwhile.
class InitSceneLoader : public engine::ComponentBase<InitSceneLoader> {
 protected:
  void Start() override { ApplicationManager::LoadScene(SceneId::MainScene); }
};

// The object templates and level files the gameplay builds from, for the whole run.
struct GameplayContent {
  // Declared before `levels`, which is given a pointer to it: members are destroyed in reverse
  // order, so the registry goes before the templates it refers to.
  TemplateRegistry templates;
  std::unique_ptr<LevelRegistry> levels;
  std::unique_ptr<PlayerEquipment> equipment;
};

void BuildInitScene(engine::Scene& scene, const GameConfig& config, const GameAssets& assets) {
  auto* app = scene.CreateNode("ApplicationManager")->AddComponent<ApplicationManager>(config, assets);
  app->SetAdsAgent(CreateDesktopAdAgent());
  // This may be null, when the product list cannot be read.
  app->SetStoreAgent(CreateDesktopStore());
  scene.CreateNode("SceneLoader")->AddComponent<InitSceneLoader>();
}

// The reminders: systemd user timers on the desktop's session bus, or the schedule file alone.
void ConnectReminders(engine::Scene& scene, bool timers) {
  LocalNotificationServices services;
  services.config = &ApplicationManager::config();
  services.datas = &ApplicationManager::datas();
  // The flag is captured by value because the factory is kept in the services and can be called
  // after this function has returned.
  services.createSystem = [timers]() -> std::unique_ptr<ALocalNotificationSystem> {
    const auto& folder = engine::DataFolder::Path();
    // With no data folder there is nowhere to keep the schedule, so no system is created.
    if (folder.empty()) return nullptr;
    engine::DesktopRemindersOptions options;
    options.dataFolder = folder;
    options.useSessionBus = timers;
    return std::make_unique<DesktopLocalNotificationSystem>(std::move(options));
  };
  services.requestSave = [] { ApplicationManager::RequestSave(); };
  LocalNotificationManager::Connect(std::move(services));
  // Added after Connect, so the services are in place before the component exists.
  scene.CreateNode("LocalNotificationManager")->AddComponent<LocalNotificationManager>();
}

void BuildMainScene(engine::Scene& scene, GameplayContent& content, const SceneBuildOptions& options) {
  if (!ApplicationManager::isInitialized()) {
    // Started without the first scene: go through it, where the application manager lives.
    engine::log::Warning("MainScene started without the application manager; loading InitScene first");
    // Nothing is built in this pass. InitSceneLoader asks for the main scene again, and this
    // builder then runs a second time with the manager in place.
    engine::Runtime::Get().LoadSceneAsync(SceneName(SceneId::InitScene));
    return;
  }
  auto& assets = ApplicationManager::assets();
  // True only for the first build in a run; later builds reuse the templates and levels already
  // loaded.
  if (!content.levels) {
    RegisterGameplayTemplates(content.templates, assets);
    content.levels = std::make_unique<LevelRegistry>(std::filesystem::path(TD_CONTENT_DIR) / "levels", &assets,
                                                     &content.templates);
  }
  // The level's bonus characters wear what the player has equipped.
  content.equipment = std::make_unique<PlayerEquipment>(ApplicationManager::datas());
  // Set again on each build: the equipment has just been replaced, so the pointer given last time
  // no longer refers to a living object.
  GameplayServices::Set({&ApplicationManager::config(), &assets, &ApplicationManager::datas(), &content.templates,
                         content.levels.get(), content.equipment.get()});
  ConnectInterface();
  ConnectReminders(scene, options.reminderTimers);

  auto* sun = scene.CreateNode("Sun");
  // Pitched by 50 degrees and turned by -35; glm builds the quaternion from angles in radians,
  // hence the conversion.
  sun->SetRotation(glm::quat(glm::radians(glm::vec3(50.0f, -35.0f, 0.0f))));
  sun->AddComponent<engine::Light>();
  sun->AddComponent<ShadowSetting>()->datas = &ApplicationManager::datas();
  scene.CreateNode("Theme")->AddComponent<ThemeApplier>();

  // Built before the interface and the scene manager, which take its slide area and its game
  // manager.
  const MainSceneGameplay gameplay = BuildMainSceneGameplay(scene);

  // The menu's camera view, placed from the level's own view each time the menu shows.
  auto* menuView = scene.CreateNode("MenuView")->AddComponent<engine::VirtualCamera>();
  menuView->SetPriority(0);

  // Woken once its scene data is in place: it hands itself to the UI manager when it wakes.
  engine::Node* managerNode = scene.CreateNode("MainSceneManager");
  // If the node were active already, Awake could run while the UI manager is still null, and the
  // UI manager would never learn of its scene manager.
  managerNode->SetActive(false);
  auto* sceneManager = managerNode->AddComponent<MainSceneManager>();
  const MainSceneUI ui = BuildMainSceneUI(scene, {.menuView = menuView,
                                                  .slideArea = gameplay.slideArea,
                                                  .quit = [] { ApplicationManager::Quit(); },
                                                  .setBannerShown =
                                                      [](bool shown) {
                                                        // Looked up on each call instead of captured, since
                                                        // the current manager changes with the scene and is
                                                        // null between scenes. ShowBanner still asks the ad
                                                        // gating, so `shown` is a request and not a
                                                        // guarantee.
                                                        if (auto* manager = ApplicationManager::currentSceneManager()) {
                                                          shown ? manager->ShowBanner() : manager->HideBanner();
                                                        }
                                                      },
                                                  .packProductIds = PackProductIds()});
  sceneManager->gameManager = gameplay.gameManager;
  sceneManager->panelToOpen = ui.menu;
  sceneManager->SetUIManager(ui.manager);
  managerNode->SetActive(true);
  // The application manager outlives the scene, so it is given the new camera each time the main
  // scene is built.
  if (auto* app = ApplicationManager::singleton(); app && gameplay.camera) app->SetMainCamera(gameplay.camera->nodePtr());
}

}  // namespace

void RegisterGameScenes(engine::Runtime& runtime, const GameConfig& config, const GameAssets& assets,
                        const SceneBuildOptions& options) {
  // Shared with the main scene's builder, which keeps it alive after this function returns and
  // hands the same content to each build.
  auto content = std::make_shared<GameplayContent>();
  // The configuration and assets are captured by value because the builder runs later, when the
  // caller's objects may be gone.
  runtime.RegisterScene(SceneName(SceneId::InitScene),
                        [config, assets](engine::Scene& scene) { BuildInitScene(scene, config, assets); });
  runtime.RegisterScene(SceneName(SceneId::MainScene),
                        [content, options](engine::Scene& scene) { BuildMainScene(scene, *content, options); });
}

}  // namespace Tolvek
