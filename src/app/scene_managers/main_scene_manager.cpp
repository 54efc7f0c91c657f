/*
 * Defers the opening of the main scene until the configuration reports that it is initialised,
 * then opens the first panel, passes the rating settings to the prompt and asks for the banner.
 * These steps do not depend on each other: a missing panel or prompt does not stop the banner.
 */
#include "app/scene_managers/main_scene_manager.h"

#include "app/application_manager.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/a_ui_panel.h"

namespace Tolvek {

void MainSceneManager::RemapReferences(const engine::CloneMap& map) {
  ASceneManager::RemapReferences(map);
  map.Remap(panelToOpen);
  map.Remap(m_rateBoxPrefab);
}

void MainSceneManager::Start() {
  engine::Ref<MainSceneManager> self(this);
  // The callback can outlive the scene, so it holds a Ref and does nothing once the manager is
  // gone.
  GameConfig::RegisterOnInitializedCallback([self] {
    if (self) self->OpenFirstPanel();
  });
  SetSceneReady();
}

void MainSceneManager::OpenFirstPanel() {
  if (AUIPanel* panel = panelToOpen.get()) {
    if (AUIManager* ui = UI()) {
      ui->OpenPanel(panel, 0.0f, false, true, false, false, true);
    } else {
      engine::log::Error("MainSceneManager has no UI manager: the first panel cannot open");
    }
  } else {
    engine::log::Error("First Panel is missing");
  }

  if (RatingPrompt* prompt = m_rateBoxPrefab.get(); prompt && ApplicationManager::isInitialized()) {
    const RateBoxSettings& settings = ApplicationManager::config().ratebox;
    prompt->minimumCustomEvents = settings.minEventCount;
    // Taken over as hours without conversion, unlike the two delays below.
    prompt->postponeCooldownInHours = static_cast<float>(settings.intervalBetweenShow);
    // The two delays are authored in minutes.
    prompt->delayAfterInstallInHours = static_cast<float>(settings.delayFirstShow) / 60.0f;
    // A setting of 90 minutes becomes 1.5 hours.
    prompt->delayAfterLaunchInHours = static_cast<float>(settings.delayAfterLaunch) / 60.0f;
    // Comes after the fields are filled, since Init logs their values.
    prompt->Init();
  }

  ShowBanner();
}

void MainSceneManager::OnQuit() { ApplicationManager::Quit(); }

}  // namespace Tolvek
