// The bombs of a level: the stock, the bombs placed and not yet exploded, and the detonation
// sequence (one bomb after the other, then, a third of a second after the last, the building's
// physics switched on). One per level.
#pragma once

#include "platform/events/event.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <glm/glm.hpp>

#include <vector>

namespace Tolvek {

class Bomb;
class Level;

class BombManager : public engine::ComponentBase<BombManager> {
 public:
  BombManager() = default;
  BombManager(const BombManager& other);

  // (stock, maxStock) on every stock change.
  static inline engine::Event<int, int> onBombStockChange;
  // Physics switched on after the blasts.
  static inline engine::Event<> onBombExploded;

  bool bombsHaveExploded = false;
  int maxBombStock = 0;  // the stock at the manager's first frame

  int bombStock() const { return m_bombStock; }
  void SetBombStock(int stock);
  const std::vector<engine::Ref<Bomb>>& placedBombs() const { return m_placedBombs; }
  // The detonation sequence is running (bombsHaveExploded is still false then).
  bool isDetonating() const { return m_detonation.IsRunning(); }

  // Places a bomb on `targetObject` at the world point (snapped onto the element's axis).
  // Returns the bomb, or nullptr when nothing was placed.
  Bomb* PlaceBomb(const glm::vec3& position, engine::Node* targetObject);
  void RemoveBomb(Bomb* bomb);
  // The boom button (and the space bar): starts the sequence when bombs are placed.
  void ExplodeAllBombs();
  // A revive: the attempt goes on with the building as it stands, `stock` bombs to place and a
  // detonation to come. Bombs still placed (none after a detonation) go back to the stock.
  void Rearm(int stock);

  // The level that owns this manager.
  Level* level() const;

 protected:
  void Start() override { maxBombStock = m_bombStock; }
  void Update() override;

 private:
  engine::Routine ExplodeAllBombsCR();

  int m_bombStock = 0;
  std::vector<engine::Ref<Bomb>> m_placedBombs{};
  engine::RoutineHandle m_detonation{};
};

}  // namespace Tolvek
