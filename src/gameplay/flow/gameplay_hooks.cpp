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

}  // namespace Tolvek
