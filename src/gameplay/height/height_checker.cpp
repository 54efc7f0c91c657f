/*
 * Decides a level's outcome from the height of its building. CheckCurrentHeight measures the
 * building and moves the marker, then, once the bombs have exploded, charges the frame time to one
 * of two timers. Rearm refills both, at Start and again when Level handles a revive. The result
 * goes out through Level::FinishGame, whose gameIsFinished flag then stops the countdown here.
 */
#include "gameplay/height/height_checker.h"

#include "config/game_config.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/building/building_element.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "platform/time/time.h"

#include <algorithm>
#include <cmath>

namespace Tolvek {

void HeightChecker::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_bombManager);
  map.Remap(m_currentHeightPlan);
  map.Remap(m_victoryHeightPlan);
}

Level* HeightChecker::level() const { return node().GetComponentInParent<Level>(); }

void HeightChecker::Start() { Rearm(); }

void HeightChecker::Rearm() {
  const GameSettings& settings = GameplayServices::Config().game;
  m_defeatT = settings.defeatTimer;
  m_victoryT = settings.winTimer;
  isDestructionValid.Raise(false);
}

float HeightChecker::GetHighestPoint() const {
  const Level* owner = level();
  if (!owner) return 0.0f;
  float highest = 0.0f;
  const glm::vec3 above{0.0f, 100.0f, 0.0f};
  for (const auto& element : owner->m_buildingElements) {
    if (!element || !element->col) continue;
    const glm::vec3 point = element->col->ClosestPoint(above);
    highest = std::max(highest, std::abs(point.y));
  }
  return highest;
}

float HeightChecker::goalHeight() const {
  return m_victoryHeightPlan ? m_victoryHeightPlan->node().position().y : 0.0f;
}

void HeightChecker::CheckCurrentHeight() {
  Level* owner = level();
  if (!owner) return;
  owner->CheckBuildingList();
  const float height = GetHighestPoint();
  const float goal = goalHeight();
  if (m_currentHeightPlan) m_currentHeightPlan->SetHeight(height, goal);

  // The marker has already moved by now; before the detonation and after the finish only the
  // timers and the event stand still.
  if (!m_bombManager || !m_bombManager->bombsHaveExploded || owner->gameIsFinished) return;

  const GameSettings& settings = GameplayServices::Config().game;
  const float frame = engine::Time::Get().deltaTime;
  bool positive;
  // A height equal to the goal counts towards victory. Crossing the line refills the timer of the
  // side just left, so a result needs an unbroken stay on one side.
  if (height > goal) {
    m_victoryT = settings.winTimer;
    m_defeatT -= frame;
    positive = false;
  } else {
    m_defeatT = settings.defeatTimer;
    m_victoryT -= frame;
    positive = true;
  }
  if (m_victoryHeightPlan) m_victoryHeightPlan->SetState(positive);
  isDestructionValid.Raise(positive);

  // Victory is tested first, so it wins if both configured durations are zero.
  if (m_victoryT <= 0.0f) {
    owner->FinishGame(true);
  } else if (m_defeatT <= 0.0f) {
    owner->FinishGame(false);
  }
}

}  // namespace Tolvek
