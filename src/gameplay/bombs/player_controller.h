// Turns touches into bombs: holding a finger on the building aims (a sphere cast along the
// camera ray) and shows a bomb preview snapped onto the aimed element; lifting places a bomb
// there. Holding on a placed bomb (once the tutorial is completed) marks it with its cross, and
// lifting removes it and returns it to the stock. Aiming stops once the bombs have exploded.
// One per scene; it follows the bomb manager of the level in play. A finger that comes down on an
// interactable interface control (a button over the building) does not aim.
#pragma once

#include "gameplay/bombs/bomb.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "platform/physics/layer_mask.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace Tolvek {

class PlayerController : public engine::ComponentBase<PlayerController> {
 public:
  void RemapReferences(const engine::CloneMap& map) override;

  engine::Ref<BombManager> m_bombManager{};  // none: the bomb manager of the level in play
  float m_castRadius = 0.2f;
  float m_castOffset = 0.0f;  // screen pixels added upward to the touch point
  engine::LayerMask m_levelElementLayer = engine::kAllLayers;
  engine::Ref<engine::Node> m_bombPreview{};
  engine::Ref<Bomb> m_selectedBomb{};
  engine::Ref<BuildingElement> m_selectedBuildingElement{};
  bool firstTouch = false;
  // The finger in play came down on an interactable interface control (a button drawn over the
  // building): that touch is the control's, it neither aims nor places.
  bool touchOnInterface = false;

  // Shows or hides the preview; shown, it is snapped onto the target. Hidden, it returns under
  // the controller, so that the destruction of the element it sat on does not take it along.
  void BombpreviewState(bool state, const glm::vec3& position, engine::Node* targetObject);
  // Puts `object` on `targetObject`'s vertical axis at the height of `worldPos`, clamped to the
  // element's bomb band, turned like the target, with a unit local scale. `parent` is not used.
  static void SnapOnObject(const glm::vec3& worldPos, engine::Node* object, engine::Node* targetObject,
                           engine::Node* parent);
  void FlushSelected();

  BombManager* bombManager();

 protected:
  void Update() override;
};

}  // namespace Tolvek
