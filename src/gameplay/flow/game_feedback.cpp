/*
 * Keeps one process-wide set of gameplay callbacks, built on first use with only analytics
 * connected; the static helpers look up their entry at each call and do nothing while it is empty.
 */
#include "gameplay/flow/game_feedback.h"

#include "services/analytics/analytics_manager.h"

namespace Tolvek {

namespace {
GameFeedback MakeDefault() {
  GameFeedback feedback;
  feedback.sendAnalytics = [](const std::string& name, const engine::AnalyticsProperties& properties, bool force) {
    AnalyticsManager::SendEvent(name, properties, force);
  };
  return feedback;
}
}  // namespace

GameFeedback& GameFeedback::Get() {
  static GameFeedback feedback = MakeDefault();
  return feedback;
}

// Assigns over the same object, so references from Get() stay valid but lose the connections made
// since.
void GameFeedback::Reset() { Get() = MakeDefault(); }

void GameFeedback::HapticDirect(HapticType type) {
  if (auto& play = Get().playHapticDirect) play(type);
}

void GameFeedback::GlobalHaptic(HapticType type, bool instant) {
  if (auto& play = Get().playGlobalHaptic) play(type, instant);
}

void GameFeedback::PlaySound(const std::string& soundName) {
  if (auto& play = Get().playSound) play(soundName);
}

}  // namespace Tolvek
