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
    if (music) engine::tween::KillTweensOf(music);
  };
  feedback.fadeOutMusic = [](engine::AudioSource* music, float duration, std::function<void()> onDone) {
    SoundManager* manager = SoundManager::instance();
    if (!music || !manager) {
      if (onDone) onDone();
      return;
    }
    manager->FadeAudioSource(music, duration, music->volume(), 0.0f, engine::Ease::InOutSine, std::move(onDone));
  };
  return feedback;
}

}  // namespace

Feedback& Feedback::Get() {
  static Feedback feedback = MakeDefault();
  return feedback;
}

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
    fade(music, duration, std::move(onDone));
  } else if (onDone) {
    onDone();
  }
}

}  // namespace Tolvek
