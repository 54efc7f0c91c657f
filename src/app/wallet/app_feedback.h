// Connection points from the wallet, the scene managers and the interface framework to the sound
// manager and the haptic player, which live in their own layer. The application connects them at
// boot; tests replace them with recorders.
//
// An empty sound entry means "no sound manager connected" and the call is skipped. The two haptic
// entries start connected to the platform's haptics service (which stays silent while vibration
// is off); until the rate-limited haptic player is connected, `playGlobalHaptic` plays without
// the global interval.
#pragma once

#include "config/haptic_type.h"
#include "config/sound_info.h"

#include <functional>
#include <string>

namespace Tolvek {

struct AppFeedback {
  // SoundManager.PlaySound(soundInfo, volumeMultiplier, pitchMultiplier).
  std::function<void(const SoundInfo&, float volumeMultiplier, float pitchMultiplier)> playSound;
  // One of the interface sound keys ("Collect", "CurrencyReceived", …), multipliers 1 and 1.
  std::function<void(const std::string& uiSoundKey)> playUISound;
  // UISounds.PlayClickSound: the framework buttons' click.
  std::function<void()> playClickSound;
  // SoundManager.PauseAllSounds / PlayAllSounds, around an advertisement.
  std::function<void()> pauseAllSounds;
  std::function<void()> playAllSounds;
  // HapticPlayer.PlayGlobalHaptic(type, instant): rate-limited unless instant.
  std::function<void(HapticType, bool instant)> playGlobalHaptic;
  // The haptics service directly, never rate-limited.
  std::function<void(HapticType)> playHapticDirect;

  static AppFeedback& Get();
  // Back to the boot state (haptics on the platform service, nothing else connected).
  static void Reset();

  // Helpers that skip an unconnected entry.
  static void PlaySound(const SoundInfo& sound, float volumeMultiplier = 1.0f, float pitchMultiplier = 1.0f);
  static void PlayUISound(const std::string& uiSoundKey);
  static void PlayClickSound();
  static void PauseAllSounds();
  static void PlayAllSounds();
  static void PlayGlobalHaptic(HapticType type, bool instant);
  static void PlayHapticDirect(HapticType type);
};

// The interface sound keys the framework plays.
namespace UISoundKeys {
inline constexpr const char* Collect = "Collect";
inline constexpr const char* CurrencyReceived = "CurrencyReceived";
}  // namespace UISoundKeys

}  // namespace Tolvek
