// Calls from the gameplay up to layers above it: the screen fade, the main menu's need-tutorial
// notice and analytics. The application fills them at boot; tests replace them with recorders.
// Sound and haptics go through Feedback (audio/feedback.h) instead.
//
// An empty entry means "that layer is not connected" and the call is skipped. `sendAnalytics`
// starts connected to AnalyticsManager::SendEvent.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tolvek {

struct GameplayHooks {
  // The screen fade-out (uncover) after `delay`, no completion callback.
  std::function<void(float delay, bool blockInput)> uncoverScreen;
  // The main menu's need-tutorial event.
  std::function<void(bool need)> needTutorial;
  // Analytics dispatch: name, ordered properties, flush at once.
  std::function<void(const std::string&, const engine::AnalyticsProperties&, bool forceSending)> sendAnalytics;
  // Coins flying from a point of the 3-D scene to the currency display: `amount` split into
  // flights (SplitIntoFlights), `onArrived(share)` once per flight as it arrives. Unconnected
  // (headless, tests) every flight arrives at once, in order.
  using CoinArrival = std::function<void(uint64_t share)>;
  std::function<void(uint64_t amount, const glm::vec3& worldPoint, CoinArrival onArrived)> flyCoins;

  // Through `flyCoins`, or at once when it is not connected.
  static void FlyCoins(uint64_t amount, const glm::vec3& worldPoint, const CoinArrival& onArrived);
  // The shares of an amount in flights of at most `maxFlights`: up to that many units one each,
  // else exactly `maxFlights` flights, the first (amount mod maxFlights) one larger. 0: none.
  static std::vector<uint64_t> SplitIntoFlights(uint64_t amount, uint64_t maxFlights = 10);

  static GameplayHooks& Get();
  // Back to the boot state (nothing connected but analytics).
  static void Reset();
};

}  // namespace Tolvek
