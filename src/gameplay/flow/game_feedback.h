// Connection points from the gameplay to layers it does not own: haptics, the game music of the
// sound manager, the screen fade, the main menu's need-tutorial notice and analytics. The
// application fills them at boot; tests replace them with recorders.
//
// An empty entry means "that layer is not connected" and the call is skipped, except
// `fadeOutGameTheme`, whose completion callback then runs at once so that a screen waiting for
// the music never hangs. `sendAnalytics` starts connected to AnalyticsManager::SendEvent.
#pragma once

#include "config/haptic_type.h"
#include "platform/analytics/analytics_event.h"

#include <functional>
#include <string>

namespace engine {
class AudioSource;
}

namespace Tolvek {

struct GameFeedback {
  // The haptics service directly (not rate-limited): level won and lost.
  std::function<void(HapticType)> playHapticDirect;
  // HapticPlayer::PlayGlobalHaptic(type, instant): bombs placed, removed and exploded.
  std::function<void(HapticType, bool instant)> playGlobalHaptic;
  // PlayGameTheme: stop any volume animation on the music source (may be null).
  std::function<void(engine::AudioSource* music)> stopGameThemeFade;
  // FadeOutGameTheme: fade the music source to 0 over `duration` (in-out sine), then `onDone`.
  std::function<void(engine::AudioSource* music, float duration, std::function<void()> onDone)> fadeOutGameTheme;
  // The screen fade-out (uncover) after `delay`, no completion callback.
  std::function<void(float delay, bool blockInput)> uncoverScreen;
  // The main menu's need-tutorial event.
  std::function<void(bool need)> needTutorial;
  // A named sound of the sound table ("Explosion", "Bop", "FinishTask", "LevelFailed").
  std::function<void(const std::string& soundName)> playSound;
  // Analytics dispatch: name, ordered properties, flush at once.
  std::function<void(const std::string&, const engine::AnalyticsProperties&, bool forceSending)> sendAnalytics;

  static GameFeedback& Get();
  // Back to the boot state (nothing connected but analytics).
  static void Reset();

  // Helpers that skip an unconnected entry.
  static void HapticDirect(HapticType type);
  static void GlobalHaptic(HapticType type, bool instant);
  static void PlaySound(const std::string& soundName);
};

}  // namespace Tolvek
