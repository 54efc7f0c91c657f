// Settled-island sleeping (see PhysicsSettings::settledIslandSleep).
#include "platform/physics/physics_internal.h"

#include <algorithm>

namespace engine::physics_detail {

void SleepSettledIslands(const std::vector<btRigidBody*>& bodies, std::vector<RestState>& states,
                         const PhysicsSettings& settings, float seconds) {
  states.resize(bodies.size());
  const float blend = std::min(1.0f, seconds / 0.1f);
  // Island tags are the union-find roots of this step; -1 for bodies outside any island.
  std::vector<std::pair<int, size_t>> byIsland;
  byIsland.reserve(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    btRigidBody* body = bodies[i];
    RestState& state = states[i];
    const int activation = body->getActivationState();
    if (activation == ISLAND_SLEEPING) {
      state = {0.0f, 0.0f, settings.sleepTime, true};
      continue;
    }
    if (state.asleep) state = {};  // woken since: it must rest again before sleeping
    if (activation == DISABLE_DEACTIVATION || activation == DISABLE_SIMULATION) {
      state = {};
    } else {
      state.linear += (body->getLinearVelocity().length() - state.linear) * blend;
      state.angular += (body->getAngularVelocity().length() - state.angular) * blend;
      const float linearLimit = body->getLinearSleepingThreshold(), angularLimit = body->getAngularSleepingThreshold();
      state.rested = state.linear < linearLimit && state.angular < angularLimit ? state.rested + seconds : 0.0f;
    }
    byIsland.emplace_back(body->getIslandTag(), i);
  }
  std::sort(byIsland.begin(), byIsland.end());
  // An island is settled when nine in ten of its bodies have rested and the others only jitter
  // (smoothed speeds within three times the thresholds): a brick still sliding or falling keeps
  // its island awake.
  constexpr float kJitter = 3.0f;
  for (size_t start = 0; start < byIsland.size();) {
    size_t end = start;
    size_t rested = 0;
    bool calm = true;
    while (end < byIsland.size() && byIsland[end].first == byIsland[start].first) {
      const RestState& state = states[byIsland[end].second];
      const btRigidBody* body = bodies[byIsland[end].second];
      rested += state.rested >= settings.sleepTime ? 1 : 0;
      calm = calm && body->getActivationState() != DISABLE_DEACTIVATION &&
             state.linear < kJitter * body->getLinearSleepingThreshold() &&
             state.angular < kJitter * body->getAngularSleepingThreshold();
      ++end;
    }
    const bool settled = calm && rested * 10 >= (end - start) * 9;
    // Bodies of an island sleep together; a lone body (tag -1) is its own island.
    const bool ownIslands = byIsland[start].first < 0;
    for (size_t k = start; k < end; ++k) {
      const bool sleep = ownIslands ? states[byIsland[k].second].rested >= settings.sleepTime : settled;
      if (!sleep) continue;
      btRigidBody* body = bodies[byIsland[k].second];
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(ISLAND_SLEEPING);
      states[byIsland[k].second].asleep = true;
    }
    start = end;
  }
}

}  // namespace engine::physics_detail
