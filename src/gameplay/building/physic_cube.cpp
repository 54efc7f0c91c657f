/*
 * Releases a frozen cube to gravity when the bomb manager's shared explosion event is raised.
 */
#include "gameplay/building/physic_cube.h"

#include "gameplay/bombs/bomb_manager.h"

namespace Tolvek {

void PhysicCube::Awake() {
  // The callback captures this cube, so the subscription is kept as a member and reset in
  // OnDestroy.
  m_explodedSubscription = BombManager::onBombExploded.Subscribe([this] { ActivatePhysic(); });
}

void PhysicCube::ActivatePhysic() {
  if (!m_rb) return;
  m_rb->SetIsKinematic(false);
  m_rb->SetUseGravity(true);
}

}  // namespace Tolvek
