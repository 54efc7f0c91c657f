/*
 * Turns effect names into playing particle systems in the scene. FXManager and FxSpawner only
 * choose a template name, a parent and a place; PlayEffectTemplate does the making, placing and
 * starting for both. A missing service, scene, camera or key gives a null result, so callers must
 * check it before using the node.
 */
#include "gameplay/characters/fx_manager.h"

#include "config/template_registry.h"
#include "gameplay/flow/gameplay_services.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace Tolvek {

engine::Node* PlayEffectTemplate(const std::string& name, engine::Node& parent, const glm::vec3& position) {
  if (name.empty() || !GameplayServices::Get().templates || !parent.scene()) return nullptr;
  auto made = GameplayServices::Templates().Instantiate(name);
  if (!made) {
    engine::log::Error("effect \"{}\": {}", name, made.Error());
    return nullptr;
  }
  // Read before the node is moved into the scene, then set again together with the position, so
  // the parent's own rotation does not turn the effect.
  const glm::quat rotation = made.Value()->localRotation();
  engine::Node* effect = parent.scene()->Adopt(std::move(made).Value(), &parent);
  effect->SetPositionAndRotation(position, rotation);
  for (auto* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) particles->settings.destroyOnFinish = true;
  // A system on the root starts those below it too. Without one, each system in the list is
  // started by itself, as the list already holds the nested ones.
  if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
    particles->Play(true);
  } else {
    for (auto* child : effect->GetComponentsInChildren<engine::ParticleSystem>()) child->Play(false);
  }
  return effect;
}

engine::Node* FXManager::SpawnSplash(const glm::vec3& position) {
  return PlayEffectTemplate(m_splashEffect, node(), {position.x, m_waterLevel, position.z});
}

engine::Node* FXManager::SpawnSmoke(const glm::vec3& position) { return PlayEffectTemplate(m_smokePSPrefab, node(), position); }

engine::Node* FXManager::SpawnConffetiOnCameraPos() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return nullptr;
  engine::Node& cameraNode = camera->node();
  engine::Node* confetti = PlayEffectTemplate(m_confettiPSPrefab, cameraNode, cameraNode.position());
  // In front of the lens, raining down into the view.
  if (confetti) confetti->SetLocalPosition({0.0f, 1.5f, 3.0f});
  return confetti;
}

void FXManager::ShakeScreen(ShakePreset preset) {
  if (ScreenShakeHelper* shaker = m_shaker.get()) shaker->Shake(preset);
}

engine::Node* FxSpawner::PlayEffect(const std::string& key, const glm::vec3& position, engine::Node* parent) {
  FxSpawner* spawner = instance();
  if (!spawner) return nullptr;
  // Stops at the shorter of the two lists, so a key without an effect is not found. With duplicate
  // keys the first wins.
  for (size_t i = 0; i < spawner->keys.size() && i < spawner->effects.size(); ++i) {
    if (spawner->keys[i] == key) return PlayEffectTemplate(spawner->effects[i], parent ? *parent : spawner->node(), position);
  }
  return nullptr;
}

}  // namespace Tolvek
