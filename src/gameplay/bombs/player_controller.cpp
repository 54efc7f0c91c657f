/*
 * Each frame, Update turns the touch state into at most one change on the bomb manager. It drops
 * the last highlight, then gives up early when the manager, camera or physics world is absent,
 * when the touch belongs to the interface, or when the sphere cast finds nothing. While the finger
 * is down it refreshes the selected bomb, the highlight and the preview, and the lift acts on that
 * selection. BombpreviewState and SnapOnObject move the preview between the aimed element and the
 * controller.
 */
#include "gameplay/bombs/player_controller.h"

#include "data/game_datas.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/input/input_manager.h"
#include "gameplay/level/level.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/selectable.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

#include <algorithm>

namespace Tolvek {

void PlayerController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_bombManager);
  map.Remap(m_bombPreview);
  map.Remap(m_selectedBomb);
  map.Remap(m_selectedBuildingElement);
}

// The lookup is repeated as long as the reference is empty, so the controller may run before a
// level exists. Callers must accept nullptr.
BombManager* PlayerController::bombManager() {
  if (!m_bombManager) {
    if (GameManager* manager = GameManager::instance(); manager && manager->level()) {
      m_bombManager = manager->level()->bombManager();
    }
  }
  return m_bombManager.get();
}

void PlayerController::SnapOnObject(const glm::vec3& worldPos, engine::Node* object, engine::Node* targetObject,
                                    engine::Node*) {
  if (!object || !targetObject) return;
  const BuildingElement* element = targetObject->GetComponent<BuildingElement>();
  // Parenting comes first so that the local height read back after SetPosition is measured in the
  // target's own frame. With limits (-1, 1), a hit at local height 1.4 ends at (0, 1, 0); a target
  // without a BuildingElement keeps 1.4.
  object->SetParent(targetObject);
  object->SetPosition(worldPos);
  float y = object->localPosition().y;
  if (element) y = std::clamp(y, element->minMaxBombPosLimit.x, element->minMaxBombPosLimit.y);
  object->SetLocalPosition({0.0f, y, 0.0f});
  object->SetRotation(targetObject->rotation());
  object->SetLocalScale(glm::vec3(1.0f));
}

void PlayerController::BombpreviewState(bool state, const glm::vec3& position, engine::Node* targetObject) {
  engine::Node* preview = m_bombPreview.get();
  if (!preview) return;
  if (preview->activeSelf() != state) preview->SetActive(state);
  if (state) {
    SnapOnObject(position, preview, targetObject, nullptr);
  } else if (preview->parent() != &node()) {
    preview->SetParent(&node(), false);
  }
}

void PlayerController::FlushSelected() {
  // The mark has to come off while the reference is still held; afterwards nothing here could
  // reach the bomb.
  if (m_selectedBomb) m_selectedBomb->RemovePreview(false);
  m_selectedBomb = nullptr;
}

void PlayerController::Update() {
  // Cleared every frame and set again further down if the element is still aimed at, so the early
  // returns below leave it unlit.
  if (m_selectedBuildingElement) m_selectedBuildingElement->SetHighlight(false);

  BombManager* manager = bombManager();
  const engine::Camera* camera = engine::Camera::main();
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (!manager || !camera || !world) return;

  // Who owns the touch is settled on the frame the finger comes down, from the front hit alone.
  // Later frames keep the answer, so sliding off a button does not start aiming.
  if (InputManager::touchDown()) {
    const auto hits = engine::ui::EventSystem::current().RaycastAll(InputManager::touchPosition());
    engine::Node* control =
        hits.empty() ? nullptr : engine::ui::FindEventHandler<engine::ui::PointerDownHandler>(hits.front().node);
    const auto* selectable = control ? control->GetComponent<engine::ui::Selectable>() : nullptr;
    touchOnInterface = selectable && selectable->isActiveAndEnabled() && selectable->IsInteractable();
  }
  if (touchOnInterface) {
    // The frame that clears the flag still returns below, so a lift reported in that frame places
    // nothing.
    if (!InputManager::isTouching() && !InputManager::touchDown()) touchOnInterface = false;  // lifted
    BombpreviewState(false, glm::vec3(0.0f), nullptr);
    FlushSelected();
    return;
  }

  const glm::vec2 screenPoint = InputManager::touchPosition() + glm::vec2(0.0f, m_castOffset);
  const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
  const auto hit = world->SphereCast(ray.origin, m_castRadius, ray.direction, engine::PhysicsWorld::kInfinity,
                                     m_levelElementLayer, engine::QueryTriggerInteraction::Collide);
  // Lifting the finger away from the building ends here too, which is how a player cancels a
  // placement.
  if (!hit || manager->bombsHaveExploded) {
    BombpreviewState(false, glm::vec3(0.0f), nullptr);
    FlushSelected();
    return;
  }

  // The hit object is the collider's body (a bomb's collider belongs to its element).
  engine::Node* hitObject = hit->rigidbody ? &hit->rigidbody->node() : hit->node();
  engine::Node* hitColliderNode = hit->node();
  if (const auto* element = hitObject->GetComponentInChildren<BuildingElement>(); element && !element->canBeSelected) {
    return;
  }
  const bool tutorialDone = GameplayServices::Datas().haveCompleteTutorial();
  const bool bombOnObject = hitObject->GetComponentInChildren<Bomb>() != nullptr;

  if (InputManager::isTouching()) {
    // Dropped before the new lookup, so a finger sliding from one bomb to another moves the mark
    // with it.
    FlushSelected();
    m_selectedBomb = hitColliderNode->GetComponent<Bomb>();
    if (m_selectedBomb && tutorialDone) {
      BombpreviewState(false, glm::vec3(0.0f), nullptr);
      m_selectedBomb->RemovePreview(true);
    } else if (!bombOnObject && manager->bombStock() > 0) {
      if (auto* element = hitObject->GetComponent<BuildingElement>()) {
        m_selectedBuildingElement = element;
        element->SetHighlight(true);
      }
      BombpreviewState(true, hit->point, hitObject);
    } else {
      BombpreviewState(false, glm::vec3(0.0f), nullptr);
    }
  }

  if (InputManager::touchUp()) {
    // A selected bomb takes precedence over placing. Otherwise the conditions of the preview are
    // tested again: no bomb in the hit hierarchy and stock left.
    if (m_selectedBomb) {
      manager->RemoveBomb(m_selectedBomb.get());
    } else if (!bombOnObject && manager->bombStock() > 0) {
      manager->PlaceBomb(hit->point, hitObject);
      BombpreviewState(false, glm::vec3(0.0f), nullptr);
    }
  }
}

}  // namespace Tolvek
