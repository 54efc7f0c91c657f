/*
 * Holds the process-wide callbacks to the layers above the gameplay, with analytics connected from
 * the start, and hands out coin rewards either through the connected animation or directly, share
 * by share.
 */
#include "gameplay/flow/gameplay_hooks.h"

#include "services/analytics/analytics_manager.h"

namespace Tolvek {
namespace {
GameplayHooks MakeDefault() {
  GameplayHooks hooks;
  hooks.sendAnalytics = [](const std::string& name, const engine::AnalyticsProperties& properties, bool force) {
    AnalyticsManager::SendEvent(name, properties, force);
  };
  return hooks;
}
}  // namespace

GameplayHooks& GameplayHooks::Get() {
  static GameplayHooks hooks = MakeDefault();
  return hooks;
}

void GameplayHooks::Reset() { Get() = MakeDefault(); }

void GameplayHooks::FlyCoins(uint64_t amount, const glm::vec3& worldPoint, const CoinArrival& onArrived) {
  if (Get().flyCoins) {
    Get().flyCoins(amount, worldPoint, onArrived);
    return;
  }
  if (!onArrived) return;
  for (uint64_t share : SplitIntoFlights(amount)) onArrived(share);
}

std::vector<uint64_t> GameplayHooks::SplitIntoFlights(uint64_t amount, uint64_t maxFlights) {
  std::vector<uint64_t> shares;
  // Also keeps a flight limit of 0 away from the division below.
  if (amount == 0 || maxFlights == 0) return shares;
  if (amount <= maxFlights) {
    shares.assign(amount, 1);
    return shares;
  }
  // The remainder is spread one unit each over the first flights: 23 in 10 flights gives three of
  // 3 and seven of 2, which is 23 again.
  const uint64_t each = amount / maxFlights, larger = amount % maxFlights;
  for (uint64_t i = 0; i < maxFlights; ++i) shares.push_back(i < larger ? each + 1 : each);
  return shares;
}

}  // namespace Tolvek
