#include "app/audio_wiring.h"

#include "app/wallet/app_feedback.h"
#include "audio/audio_services.h"
#include "audio/haptic_player.h"
#include "audio/sound_library.h"
#include "audio/sound_manager.h"
#include "audio/ui_sounds.h"
#include "platform/audio/audio_source.h"
#include "gameplay/flow/game_feedback.h"
#include "gameplay/flow/game_manager.h"
#include "platform/log/log.h"

namespace Tolvek {
namespace {

void PlayNamed(const std::string& name) {
  auto* manager = SoundManager::instance();
  if (!manager) return;
  if (auto sound = manager->FindKey(name)) {
    manager->PlaySound(sound.get());
  } else {
    engine::log::Warning("No sound named \"{}\" in the sound table", name);
  }
}

}  // namespace

void ConnectAudio(engine::Runtime& runtime, engine::AudioEngine& audio) {
  const AudioServices services = CreateAudioServices(runtime, audio);
  if (!services.libraryError.empty()) engine::log::Error("{}", services.libraryError);
  ConnectGameFeedback();
  GameFeedback::Get().playSound = PlayNamed;

  auto& app = AppFeedback::Get();
  app.playSound = [](const SoundInfo& sound, float volume, float pitch) {
    if (auto* manager = SoundManager::instance()) manager->PlaySound(&sound, volume, pitch);
  };
  app.playUISound = PlayNamed;
  app.playClickSound = [] { UISounds::PlayClickSound(); };
  app.pauseAllSounds = [] {
    if (auto* manager = SoundManager::instance()) manager->PauseAllSounds();
  };
  app.playAllSounds = [] {
    if (auto* manager = SoundManager::instance()) manager->PlayAllSounds();
  };
  app.playGlobalHaptic = [](HapticType type, bool instant) { HapticPlayer::PlayGlobalHaptic(type, instant); };
  app.playHapticDirect = [](HapticType type) { HapticService::Haptic(type); };

  // The game music loops on the Music track from the first level on.
  static engine::Subscription music;
  music = GameManager::onLevelLoaded.Subscribe([] {
    if (!SoundManager::instance()) return;
    PlayNamed(SoundNames::GameTheme);
    music.Reset();  // once per run; the raise keeps this handler alive until it returns
  });
}

}  // namespace Tolvek
