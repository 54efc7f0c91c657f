// The level's effect services (scene singletons): FXManager plays the splash at the water level,
// smoke, confetti in front of the main camera and the screen shaker's preset shakes; FxSpawner
// plays effects by key. Effects are object templates of the registry, named here.
#pragma once

#include "config/content_refs.h"
#include "gameplay/camera/screen_shake_helper.h"
#include "platform/scene/scene_singleton.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Tolvek {

class FXManager : public engine::SceneSingleton<FXManager> {
 public:
  TemplateName m_confettiPSPrefab = "Confetti";
  TemplateName m_smokePSPrefab = "Smoke";
  TemplateName m_splashEffect = "Splash";
  float m_waterLevel = 0.0f;
  engine::Ref<ScreenShakeHelper> m_shaker{};

  // The splash at (p.x, water level, p.z) with the template's rotation.
  engine::Node* SpawnSplash(const glm::vec3& position);
  engine::Node* SpawnSmoke(const glm::vec3& position);
  // Confetti as a child of the main camera.
  engine::Node* SpawnConffetiOnCameraPos();
  void ShakeScreen(ShakePreset preset);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(m_shaker); }
};

class FxSpawner : public engine::SceneSingleton<FxSpawner> {
 public:
  std::vector<std::string> keys{};
  std::vector<TemplateName> effects{};  // parallel to keys

  // Whether a spawner is live.
  static bool activated() { return hasInstance(); }
  // The key's effect at `position` with the template's rotation, under `parent` (the spawner when
  // none); it destroys itself when it stops. Nothing without a live spawner or for an unknown key.
  static engine::Node* PlayEffect(const std::string& key, const glm::vec3& position, engine::Node* parent = nullptr);
};

// Plays a template's effect: instantiated under `parent` at `position` (keeping the template's
// rotation), every particle system in it destroying itself once done. Null when it cannot be made.
engine::Node* PlayEffectTemplate(const std::string& name, engine::Node& parent, const glm::vec3& position);

}  // namespace Tolvek
