/*
 * Routes sound, music, settings and haptic requests through one shared set of replaceable
 * callbacks. A static helper fetches the set with Get, checks its entry and calls it; the default
 * entry then forwards to the sound manager, the click sound or the haptic classes. The defaults
 * look the sound manager up on each call instead of storing it, so they work whether it is created
 * before or after this object and never hold a stale pointer.
 */
#include "audio/feedback.h"

#include "audio/haptic_player.h"
#include "audio/sound_manager.h"
#include "audio/ui_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace Tolvek {
namespace {

Feedback MakeDefault() {
  Feedback feedback;
  feedback.playSound = [](const SoundInfo& sound, float volume, float pitch) {
    if (auto* manager = SoundManager::instance()) manager->PlaySound(&sound, volume, pitch);
  };
  feedback.playNamedSound = [](const std::string& name) {
    auto* manager = SoundManager::instance();
    // With no manager the request ends here quietly, so a game without audio doesn't log every
    // name as unknown.
    if (!manager) return;
    if (auto sound = manager->FindKey(name)) {
      manager->PlaySound(sound.get());
    } else {
      engine::log::Warning("No sound named \"{}\" in the sound table", name);
    }
  };
  feedback.playClickSound = [] { UISounds::PlayClickSound(); };
  feedback.pauseAllSounds = [] {
    if (auto* manager = SoundManager::instance()) manager->PauseAllSounds();
  };
  feedback.playAllSounds = [] {
    if (auto* manager = SoundManager::instance()) manager->PlayAllSounds();
  };
  feedback.playGlobalHaptic = [](HapticType type, bool instant) { HapticPlayer::PlayGlobalHaptic(type, instant); };
  feedback.playHapticDirect = [](HapticType type) { HapticService::Haptic(type); };
  feedback.stopMusicFade = [](engine::AudioSource* music) {
    // The audio source itself is the tween target, so this ends the tweens registered on it,
    // whoever started them.
    if (music) engine::tween::KillTweensOf(music);
  };
  feedback.fadeOutMusic = [](engine::AudioSource* music, float duration, std::function<void()> onDone) {
    SoundManager* manager = SoundManager::instance();
    // The callback must still run when nothing can fade, because the caller may be waiting for it
    // to continue.
    if (!music || !manager) {
      if (onDone) onDone();
      return;
    }
    // The fade starts from the volume the source has now, so music at 0.6 goes from 0.6 to 0
    // without first jumping to full level.
    manager->FadeAudioSource(music, duration, music->volume(), 0.0f, engine::Ease::InOutSine, std::move(onDone));
  };
  // Settings changed by the player are kept at once, whatever the settings' own autosave says.
  auto withSettings = [](auto&& action) {
    // Shared path for the three entries that change a track: nothing happens without a manager and
    // its settings, otherwise the action runs first and the save follows, so the file gets the new
    // state.
    SoundManager* manager = SoundManager::instance();
    if (!manager || !manager->settingsInfo) return;
    action(*manager);
    // With AutoSave on, the explicit save is left out, as the settings then write themselves.
    if (!manager->settingsInfo->Settings.AutoSave) manager->settingsInfo->SaveSoundSettings();
  };
  feedback.trackVolume = [](SoundManagerTracks track) {
    SoundManager* manager = SoundManager::instance();
    // Full volume is the answer when there is nothing to ask, the same value TrackVolume gives for
    // an emptied entry.
    if (!manager || !manager->settingsInfo) return 1.0f;
    return manager->settingsInfo->MixerVolumeToNormalized(manager->settingsInfo->MixerValue(track));
  };
  feedback.trackOn = [](SoundManagerTracks track) {
    SoundManager* manager = SoundManager::instance();
    // The order of the tests matters: a missing manager or missing settings gives true at once,
    // and the track's own flag is read only when both exist.
    return !manager || !manager->settingsInfo || manager->settingsInfo->Settings.On(track);
  };
  feedback.setTrackVolume = [withSettings](SoundManagerTracks track, float volume) {
    // Capturing by reference is fine here because withSettings runs the action before it returns
    // and doesn't keep it.
    withSettings([&](SoundManager& manager) { manager.SetVolumeTrack(track, volume); });
  };
  feedback.muteTrack = [withSettings](SoundManagerTracks track) {
    withSettings([&](SoundManager& manager) { manager.MuteTrack(track); });
  };
  feedback.unmuteTrack = [withSettings](SoundManagerTracks track) {
    withSettings([&](SoundManager& manager) { manager.UnmuteTrack(track); });
  };
  feedback.setHapticsActive = [](bool active) { HapticService::SetHapticsActive(active); };
  return feedback;
}

}  // namespace

Feedback& Feedback::Get() {
  // Built on the first call, so code that runs early in start-up still finds the entries
  // connected.
  static Feedback feedback = MakeDefault();
  return feedback;
}

// The whole object is replaced in place: every recorder a test installed is dropped, while
// references obtained from Get stay valid.
void Feedback::Reset() { Get() = MakeDefault(); }

void Feedback::PlaySound(const SoundInfo& sound, float volumeMultiplier, float pitchMultiplier) {
  if (auto& play = Get().playSound) play(sound, volumeMultiplier, pitchMultiplier);
}
void Feedback::PlayNamedSound(const std::string& soundName) {
  if (auto& play = Get().playNamedSound) play(soundName);
}
void Feedback::PlayClickSound() {
  if (auto& play = Get().playClickSound) play();
}
void Feedback::PauseAllSounds() {
  if (auto& pause = Get().pauseAllSounds) pause();
}
void Feedback::PlayAllSounds() {
  if (auto& play = Get().playAllSounds) play();
}
void Feedback::PlayGlobalHaptic(HapticType type, bool instant) {
  if (auto& play = Get().playGlobalHaptic) play(type, instant);
}
void Feedback::PlayHapticDirect(HapticType type) {
  if (auto& play = Get().playHapticDirect) play(type);
}
void Feedback::StopMusicFade(engine::AudioSource* music) {
  if (auto& stop = Get().stopMusicFade) stop(music);
}
void Feedback::FadeOutMusic(engine::AudioSource* music, float duration, std::function<void()> onDone) {
  if (auto& fade = Get().fadeOutMusic) {
    // Only one branch uses onDone: a filled entry takes it over and becomes responsible for
    // calling it, while an emptied one completes the fade immediately. A recorder that replaces
    // this entry must therefore call it itself if the screen under test is to move on.
    fade(music, duration, std::move(onDone));
  } else if (onDone) {
    onDone();
  }
}

float Feedback::TrackVolume(SoundManagerTracks track) {
  auto& read = Get().trackVolume;
  // A getter has to return something even when its entry is empty, so unlike the other helpers it
  // can't just skip the call.
  return read ? read(track) : 1.0f;
}

bool Feedback::TrackOn(SoundManagerTracks track) {
  auto& read = Get().trackOn;
  return read ? read(track) : true;
}

void Feedback::SetTrackVolume(SoundManagerTracks track, float volume) {
  if (auto& set = Get().setTrackVolume) set(track, volume);
}

void Feedback::MuteTrack(SoundManagerTracks track) {
  if (auto& mute = Get().muteTrack) mute(track);
}

void Feedback::UnmuteTrack(SoundManagerTracks track) {
  if (auto& unmute = Get().unmuteTrack) unmute(track);
}

void Feedback::SetHapticsActive(bool active) {
  if (auto& set = Get().setHapticsActive) set(active);
}

}  // namespace Tolvek
