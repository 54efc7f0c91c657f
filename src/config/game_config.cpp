#include "config/game_config.h"

#include "platform/log/log.h"

#include <utility>

namespace Tolvek {

void GameConfig::RegisterOnInitializedCallback(Callback callback) {
  if (!callback) return;
  if (s_isInitialized) {
    callback();
  } else {
    s_onInitialized.push_back(std::move(callback));
  }
}

void GameConfig::Initialize() {
  s_isInitialized = false;
  OnRemoteSettingsUpdate();
}

void GameConfig::OnRemoteSettingsUpdate() {
  if (s_isInitialized) return;
  if (s_hapticMinIntervalSink) s_hapticMinIntervalSink(game.hapticMinInterval);
  s_isInitialized = true;
  application.levelArrayUse = application.cohortGameplayVersion == 1 ? 1 : 0;
  engine::log::Info("GameConfig - OnRemoteSettingsUpdate()");
  // Taken out of the list before running: a callback that re-initialises the configuration must
  // not see (and run again) the callbacks of this round.
  std::vector<Callback> callbacks;
  callbacks.swap(s_onInitialized);
  for (auto& callback : callbacks) callback();
}

void GameConfig::SetHapticMinIntervalSink(std::function<void(float)> sink) {
  s_hapticMinIntervalSink = std::move(sink);
}

void GameConfig::ResetClassWideState() {
  s_isInitialized = false;
  s_onInitialized.clear();
  s_hapticMinIntervalSink = nullptr;
}

}  // namespace Tolvek
