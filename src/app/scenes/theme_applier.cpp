/*
 * Reacts to each loaded level by picking a theme from the configuration and the number of levels
 * done, then writes it into the shared render settings and the level's ground materials. The
 * render settings outlive the level, so one theme's values stay until the next Apply overwrites
 * them.
 */
#include "app/scenes/theme_applier.h"

#include "app/application_manager.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/level/level.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace Tolvek {

void ThemeApplier::Awake() {
  m_subscriptions += GameManager::onLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void ThemeApplier::OnLevelLoaded() {
  if (!ApplicationManager::isInitialized()) return;
  const auto* theme =
      ApplicationManager::assets().theme(ApplicationManager::config().theme, ApplicationManager::datas().totalLevelDoneCount());
  if (!theme) return;
  engine::Node* levelRoot = nullptr;
  // Without a manager or a level the root stays null, and Apply then changes only the sky, fog and
  // ambient light.
  if (auto* manager = GameManager::instance(); manager && manager->level()) levelRoot = manager->level()->nodePtr();
  Apply(*theme, levelRoot);
}

void ThemeApplier::Apply(const ThemeProfile& theme, engine::Node* levelRoot) {
  auto& look = engine::RenderSettings::Current();
  look.sky.topColor = theme.skybox.topColor;
  look.sky.horizonColor = theme.skybox.horizonColor;
  look.sky.bottomColor = theme.skybox.bottomColor;
  look.fog = theme.enableFog;
  // With fog off, the previous colour and distances are left as they were.
  if (look.fog) {
    look.fogColor = theme.fogColor;
    look.fogStartDistance = theme.fogStartDistance;
    look.fogEndDistance = theme.fogEndDistance;
  }
  // The ambient light leans toward the sky and the ground so pieces sit in the scene.
  look.ambientSkyColor = glm::mix(theme.skybox.topColor, glm::vec4(1.0f), 0.45f);
  // Halfway to a 0.3 grey: a ground channel of 0.9 becomes 0.6.
  look.ambientGroundColor = glm::mix(theme.groundColor, glm::vec4(0.3f, 0.3f, 0.3f, 1.0f), 0.5f);
  if (!levelRoot) return;
  if (engine::Node* ground = levelRoot->Find("Ground")) {
    for (auto* renderer : ground->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      if (auto material = renderer->material()) material->SetColor("_Color", theme.groundColor);
    }
  }
}

}  // namespace Tolvek
