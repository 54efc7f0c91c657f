// The main scene's manager: once the configuration is ready it opens the first panel (the main
// menu), sets up the rating prompt and shows the banner; quitting from the scene quits the
// application.
#pragma once

#include "app/scene_managers/a_scene_manager.h"
#include "app/scene_managers/rating_prompt.h"

namespace Tolvek {

class AUIPanel;
class GameManager;

class MainSceneManager : public engine::ComponentBase<MainSceneManager, ASceneManager> {
 public:
  // Scene data.
  engine::Ref<GameManager> gameManager;
  engine::Ref<AUIPanel> panelToOpen;
  engine::Ref<RatingPrompt> m_rateBoxPrefab;

  // Opens `panelToOpen` (or logs "First Panel is missing"), configures the rating prompt from the
  // rating settings, then shows the banner.
  void OpenFirstPanel();
  void OnQuit() override;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // Registers OpenFirstPanel with the configuration's initialised callbacks, then raises
  // onSceneReady.
  void Start() override;
};

}  // namespace Tolvek
