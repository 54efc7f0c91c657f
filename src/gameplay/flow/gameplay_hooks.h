// Calls from the gameplay up to layers above it: the screen fade, the main menu's need-tutorial
// notice and analytics. The application fills them at boot; tests replace them with recorders.
// Sound and haptics go through Feedback (audio/feedback.h) instead.
//
// An empty entry means "that layer is not connected" and the call is skipped. `sendAnalytics`
// starts connected to AnalyticsManager::SendEvent.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <functional>
#include <string>

namespace Tolvek {

struct GameplayHooks {
  // The screen fade-out (uncover) after `delay`, no completion callback.
  std::function<void(float delay, bool blockInput)> uncoverScreen;
  // The main menu's need-tutorial event.
  std::function<void(bool need)> needTutorial;
  // Analytics dispatch: name, ordered properties, flush at once.
  std::function<void(const std::string&, const engine::AnalyticsProperties&, bool forceSending)> sendAnalytics;

  static GameplayHooks& Get();
  // Back to the boot state (nothing connected but analytics).
  static void Reset();
};

}  // namespace Tolvek
