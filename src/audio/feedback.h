// The one connection point for sound and haptic feedback. The gameplay, the wallet, the scene
// managers and the interface ask for feedback here, never the sound manager or the haptics
// service directly, so that their tests can record what was asked instead.
//
// At boot every entry is connected to this layer's own objects: the sound manager (a call is
// skipped while there is none, as in a game started without its audio), the click sound, the
// rate-limited haptic player and the haptics service (silent while vibration is off). Tests
// replace entries with recorders and call Reset afterwards. A fade of the music with no music
// source or no sound manager completes at once, so a screen waiting for it never hangs.
// Main thread only.
#pragma once

#include "config/haptic_type.h"
#include "config/sound_info.h"

#include <functional>
#include <string>

namespace engine {
class AudioSource;
}

namespace Tolvek {

struct Feedback {
  // SoundManager.PlaySound(soundInfo, volumeMultiplier, pitchMultiplier).
  std::function<void(const SoundInfo&, float volumeMultiplier, float pitchMultiplier)> playSound;
  // A sound of the sound table by name ("Explosion", "Collect", ...); unknown names are logged.
  std::function<void(const std::string& soundName)> playNamedSound;
  // The interface buttons' click.
  std::function<void()> playClickSound;
  // Around an advertisement.
  std::function<void()> pauseAllSounds;
  std::function<void()> playAllSounds;
  // HapticPlayer.PlayGlobalHaptic(type, instant): rate-limited unless instant.
  std::function<void(HapticType, bool instant)> playGlobalHaptic;
  // The haptics service directly, never rate-limited.
  std::function<void(HapticType)> playHapticDirect;
  // The game music: stop any volume animation on it; fade it to 0 over `duration` (in-out sine),
  // then `onDone`.
  std::function<void(engine::AudioSource* music)> stopMusicFade;
  std::function<void(engine::AudioSource* music, float duration, std::function<void()> onDone)> fadeOutMusic;

  // The player's sound settings (the settings screens): a track's volume as the mixer has it now
  // (normalised, 1 = 0 dB), whether it is on, setting it, muting it (remembering the level) and
  // unmuting it (back to that level); the settings file is written after every change.
  std::function<float(SoundManagerTracks)> trackVolume;
  std::function<bool(SoundManagerTracks)> trackOn;
  std::function<void(SoundManagerTracks, float volume)> setTrackVolume;
  std::function<void(SoundManagerTracks)> muteTrack;
  std::function<void(SoundManagerTracks)> unmuteTrack;
  // Vibration on or off for the whole game (the player's setting).
  std::function<void(bool active)> setHapticsActive;

  static Feedback& Get();
  // Back to the boot connections.
  static void Reset();

  // Helpers that skip an entry a test emptied.
  static void PlaySound(const SoundInfo& sound, float volumeMultiplier = 1.0f, float pitchMultiplier = 1.0f);
  static void PlayNamedSound(const std::string& soundName);
  static void PlayClickSound();
  static void PauseAllSounds();
  static void PlayAllSounds();
  static void PlayGlobalHaptic(HapticType type, bool instant);
  static void PlayHapticDirect(HapticType type);
  static void StopMusicFade(engine::AudioSource* music);
  static void FadeOutMusic(engine::AudioSource* music, float duration, std::function<void()> onDone);
  // 1 and on when not connected.
  static float TrackVolume(SoundManagerTracks track);
  static bool TrackOn(SoundManagerTracks track);
  static void SetTrackVolume(SoundManagerTracks track, float volume);
  static void MuteTrack(SoundManagerTracks track);
  static void UnmuteTrack(SoundManagerTracks track);
  static void SetHapticsActive(bool active);
};

// The interface sound keys the framework plays.
namespace UISoundKeys {
inline constexpr const char* Collect = "Collect";
inline constexpr const char* CurrencyReceived = "CurrencyReceived";
}  // namespace UISoundKeys

}  // namespace Tolvek
