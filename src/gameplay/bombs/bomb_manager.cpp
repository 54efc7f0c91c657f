/*
 * Keeps the stock of bombs, the list of placed ones and the sequence that sets them off. Placing
 * takes one from the stock and hangs the bomb on its target element, and removing gives it back.
 * Detonation runs as a coroutine over the list, one bomb at a time, and then switches on the
 * building physics. After it has finished, another detonation is refused until the manager is
 * rearmed.
 */
#include "gameplay/bombs/bomb_manager.h"

#include "config/game_assets.h"
#include "config/game_config.h"
#include "config/template_registry.h"
#include "data/game_datas.h"
#include "gameplay/bombs/bomb.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/building/building_element.h"
#include "audio/feedback.h"
#include "gameplay/flow/gameplay_hooks.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace Tolvek {

// Members left out here start at their defaults, so a copy takes over the stock numbers but not
// the placed bombs or a running detonation.
BombManager::BombManager(const BombManager& other)
    : engine::ComponentBase<BombManager>(other),
      bombsHaveExploded(other.bombsHaveExploded),
      maxBombStock(other.maxBombStock),
      m_bombStock(other.m_bombStock) {}

Level* BombManager::level() const { return node().GetComponentInParent<Level>(); }

// Stock changes go through here so that listeners hear of them. The value is not clamped; callers
// keep it in range.
void BombManager::SetBombStock(int stock) {
  m_bombStock = stock;
  onBombStockChange.Raise(m_bombStock, maxBombStock);
}

void BombManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) ExplodeAllBombs();
}

Bomb* BombManager::PlaceBomb(const glm::vec3& position, engine::Node* targetObject) {
  if (m_bombStock <= 0) return nullptr;
  if (!targetObject || !targetObject->GetComponent<BuildingElement>()) {
    // Snapping needs the element's height band; an aiming layer with other objects is an
    // authoring error.
    engine::log::Error("BombManager: '{}' is not a building element; no bomb placed",
                       targetObject ? targetObject->name() : std::string("(none)"));
    return nullptr;
  }
  Level* owner = level();
  if (owner) {
    for (auto& hint : owner->tutoObjToDisable) {
      if (hint) hint->SetActive(false);
    }
  }
  Feedback::PlayGlobalHaptic(HapticType::LightImpact, true);

  auto created = GameplayServices::Templates().Instantiate(GameplayServices::Assets().bombPrefab);
  if (!created) {
    engine::log::Error("BombManager: bomb template: {}", created.Error());
    return nullptr;
  }
  engine::Node* bombNode = targetObject->scene()->Adopt(std::move(created).Value(), targetObject);
  PlayerController::SnapOnObject(position, bombNode, targetObject, nullptr);
  Bomb* bomb = bombNode->GetComponent<Bomb>();
  if (!bomb) {
    engine::log::Error("BombManager: the bomb template \"{}\" has no Bomb component",
                       GameplayServices::Assets().bombPrefab);
    engine::Destroy(bombNode);
    return nullptr;
  }
  m_placedBombs.emplace_back(bomb);
  bomb->m_objectToExplode = targetObject;
  // The stock is charged once the bomb exists, so a template that fails to load costs the player
  // nothing.
  SetBombStock(m_bombStock - 1);
  engine::log::Info("Bomb placed");
  Feedback::PlayNamedSound("Bop");
  if (!GameplayServices::Datas().haveCompleteTutorial() && owner && owner->tutoSpriteGO) {
    owner->tutoSpriteGO->SetActive(false);
  }
  return bomb;
}

// Does nothing until the tutorial is complete. The entry leaves the list before the node is
// destroyed, so a later detonation has no turn for it.
void BombManager::RemoveBomb(Bomb* bomb) {
  if (!bomb || bomb->IsDestroyed() || !GameplayServices::Datas().haveCompleteTutorial()) return;
  std::erase_if(m_placedBombs, [bomb](const engine::Ref<Bomb>& placed) { return placed.get() == bomb; });
  Feedback::PlayGlobalHaptic(HapticType::LightImpact, true);
  SetBombStock(m_bombStock + 1);
  engine::Destroy(&bomb->node());
}

void BombManager::ExplodeAllBombs() {
  // A second press while the sequence runs would set every bomb and the physics off twice.
  if (m_placedBombs.empty() || bombsHaveExploded || m_detonation.IsRunning()) return;
  m_detonation = StartCoroutine(ExplodeAllBombsCR());
}

void BombManager::Rearm(int stock) {
  // Stopping comes first, otherwise a sequence in progress could resume after the reset, mark the
  // new round as exploded and start the physics.
  m_detonation.Stop();
  for (auto& bomb : m_placedBombs) {
    if (bomb) engine::Destroy(&bomb->node());
  }
  m_placedBombs.clear();
  bombsHaveExploded = false;
  // The maximum is set before the stock because the change event carries both. A negative stock
  // counts as 0.
  maxBombStock = std::max(stock, 0);
  SetBombStock(maxBombStock);
}

engine::Routine BombManager::ExplodeAllBombsCR() {
  for (auto& bomb : m_placedBombs) {
    if (bomb) bomb->PreExplosion();
  }
  // One frame passes so that the faster blink can show before the first blast.
  co_await engine::NextFrame{};

  // The loop below goes by index and rereads the size, since a bomb placed during a wait can
  // reallocate the vector and would invalidate iterators.
  const float cooldown = GameplayServices::Config().game.bombExplosionCooldown;
  // Bombs placed while the sequence runs join its end.
  for (size_t i = 0; i < m_placedBombs.size(); ++i) {
    // The reference is empty when the bomb is already gone, for example because an earlier blast
    // cut the element it shared; its turn still costs the wait.
    if (Bomb* bomb = m_placedBombs[i].get()) bomb->Explode();
    // The wait also follows the last bomb: three bombs at 0.2 s explode at about 0, 0.2 and 0.4 s,
    // and the physics starts near 0.93 s. Without a cooldown, one bomb goes per frame.
    if (cooldown > 0.0f) {
      co_await engine::WaitForSeconds{cooldown};
    } else {
      co_await engine::NextFrame{};
    }
  }
  m_placedBombs.clear();
  bombsHaveExploded = true;

  co_await engine::WaitForSeconds{0.33f};
  if (Level* owner = level()) {
    owner->ActivateBuildingPhysics(true);
    owner->ShakeStructure();
  }
  // Raised once for the whole sequence, after the physics has been switched on, not once per bomb.
  onBombExploded.Raise();
}

}  // namespace Tolvek
