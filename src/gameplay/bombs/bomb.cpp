/*
 * Blinks a bomb's LED while it waits and, on explosion, cuts a slab out of the building element it
 * sits on. The explosion slices the target with up to two planes, hands the pieces to the level,
 * destroys the piece between the planes, then plays haptics, particles, camera shake and sound.
 * The target has to be set before the explosion, otherwise nothing is cut and just the effects
 * play.
 */
#include "gameplay/bombs/bomb.h"

#include "config/game_assets.h"
#include "config/template_registry.h"
#include "gameplay/building/building_element.h"
#include "gameplay/camera/camera_manager.h"
#include "gameplay/camera/screen_shake_helper.h"
#include "audio/feedback.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Tolvek {

// A cloned bomb needs its references pointed at its own cross, slicers and LED instead of the
// template's, so a new reference field belongs in this list too.
void Bomb::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_signRemoveCross);
  map.Remap(m_upSlicer);
  map.Remap(m_downSlicer);
  map.Remap(m_renderer);
  map.Remap(m_objectToExplode);
}

void Bomb::Update() {
  m_ledWeight = std::sin(static_cast<float>(engine::Time::Get().time) * m_ledBlinkSpeed) * m_ledBlinkAmplitude;
  if (!m_renderer) return;
  if (engine::Material* led = m_renderer->material()) {
    // The sine is negative for half of each cycle, and clamping keeps the LED dark then: a weight
    // of -0.5 gives glow 0. At the default speed 6 a cycle lasts about 1.05 s, at 30 about 0.21 s.
    const float glow = std::max(m_ledWeight, 0.0f);
    led->SetColor(engine::Material::emissionColorId(), engine::Color(glm::vec3(m_ledColor) * glow, 1.0f));
  }
}

void Bomb::RemovePreview(bool show) {
  if (m_signRemoveCross) m_signRemoveCross->SetActive(show);
}

void Bomb::Remove() { engine::Destroy(&node()); }

void Bomb::SliceObjectToExplode() {
  engine::Node* target = m_objectToExplode.get();
  if (!target) return;
  const BuildingElement* element = target->GetComponentInChildren<BuildingElement>();
  // Shared ownership keeps the material usable for the second cut, after the first has destroyed
  // the element that supplied it.
  const std::shared_ptr<engine::Material> insideMat = element ? element->insideMat : nullptr;
  engine::Collider* collider = target->GetComponentInChildren<engine::Collider>();
  engine::Node* object = collider ? &collider->node() : nullptr;

  // Both planes are read before cutting: the first cut destroys the element, and this bomb (its
  // child) with it, so the slicers would read as gone afterwards.
  ObjectSlicer* up = m_upSlicer && m_upSlicer->isActiveAndEnabled() ? m_upSlicer.get() : nullptr;
  ObjectSlicer* down = m_downSlicer && m_downSlicer->isActiveAndEnabled() ? m_downSlicer.get() : nullptr;
  // The pieces join the level the cut element belongs to, else the one in play.
  Level* level = object ? object->GetComponentInParent<Level>() : nullptr;
  if (!level && GameManager::instance()) level = GameManager::instance()->level();
  engine::Node* piecesParent = level ? &level->node() : nullptr;
  auto adopt = [level](const SlicedPieces& pieces) {
    if (level && pieces) level->AdoptCutPieces(pieces);
  };

  if (up) adopt(up->Slice(object, insideMat, piecesParent));
  if (down) {
    // The lower plane cuts what the upper cut left below it, or the whole object when there was no
    // upper cut or it left no lower piece.
    engine::Node* upperLower = up ? up->lowerObj.get() : nullptr;
    adopt(down->Slice(upperLower ? upperLower : object, insideMat, piecesParent));
  }
  // Picks the slab to destroy. With planes at heights 2 and 1 on a block from 0 to 3, the first
  // cut leaves 2-3 and 0-2, the second splits 0-2 into 1-2 and 0-1, and 1-2 goes. If just the
  // upper cut produced pieces, its lower piece goes; if just the lower one did, its upper piece
  // goes.
  const bool upperProduced = up && up->upperObj;
  const bool lowerProduced = down && down->upperObj;
  if (!upperProduced || lowerProduced) {
    if (down && down->upperObj) engine::Destroy(down->upperObj.get());
  } else if (up->lowerObj) {
    engine::Destroy(up->lowerObj.get());
  }
}

void Bomb::PlayExplosionEffects() {
  Feedback::PlayGlobalHaptic(HapticType::MediumImpact, true);
  Level* level = node().GetComponentInParent<Level>();
  const std::string& effectName = GameplayServices::Get().assets ? GameplayServices::Assets().bombExplosionParticles
                                                                 : std::string();
  if (!effectName.empty() && level && GameplayServices::Get().templates) {
    auto effect = GameplayServices::Templates().Instantiate(effectName);
    if (!effect) {
      engine::log::Error("Bomb: explosion effect: {}", effect.Error());
    } else {
      // The effect hangs under the level, not under the bomb, because the bomb's node is destroyed
      // right after the explosion and would take a child with it.
      engine::Node* placed = level->node().scene()->Adopt(std::move(effect).Value(), &level->node());
      // Turning by -90 degrees about X points the effect's local +Z axis straight up.
      placed->SetPositionAndRotation(node().position(), glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
      if (auto* particles = placed->GetComponent<engine::ParticleSystem>()) particles->Play(true);
    }
  }
  if (CameraManager* director = CameraManager::instance()) {
    if (auto* shaker = director->node().GetComponentInChildren<ScreenShakeHelper>()) {
      shaker->Shake(3.0f, 0.5f, engine::Ease::InOutSine, 3.0f);
    }
  }
}

void Bomb::Explode() {
  SliceObjectToExplode();
  PlayExplosionEffects();
  Feedback::PlayNamedSound("Explosion");
  engine::Destroy(&node());
}

}  // namespace Tolvek
