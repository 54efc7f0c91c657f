// The height goal of a level: every frame, the highest point of the building against the target
// line. Once the bombs have exploded two timers run: above the line the defeat timer runs down
// (and the victory timer stays full), at or below it the victory timer runs down (and the defeat
// timer stays full). The first to reach zero finishes the level. One per level.
#pragma once

#include "gameplay/height/height_plan.h"
#include "platform/events/event.h"
#include "platform/scene/component.h"

namespace Tolvek {

class BombManager;
class Level;

class HeightChecker : public engine::ComponentBase<HeightChecker> {
 public:
  void RemapReferences(const engine::CloneMap& map) override;

  // False at the first frame; after the explosions, every frame: true at or below the line.
  static inline engine::Event<bool> isDestructionValid;

  engine::Ref<BombManager> m_bombManager{};
  engine::Ref<HeightPlan> m_currentHeightPlan{};
  engine::Ref<HeightPlan> m_victoryHeightPlan{};
  float m_victoryT = 0.0f;
  float m_defeatT = 0.0f;

  // The largest |y| of the points of the elements' colliders nearest to (0, 100, 0); 0 without any.
  float GetHighestPoint() const;
  // World height of the target line (0 without a target line).
  float goalHeight() const;
  void CheckCurrentHeight();
  // A revive: both timers full again; the decision waits for the next detonation.
  void Rearm();

  Level* level() const;

 protected:
  void Start() override;
  void Update() override { CheckCurrentHeight(); }
};

}  // namespace Tolvek
