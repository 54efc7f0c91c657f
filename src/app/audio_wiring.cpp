#include "app/audio_wiring.h"

#include "audio/audio_services.h"
#include "audio/feedback.h"
#include "audio/sound_manager.h"
#include "gameplay/flow/game_manager.h"
#include "platform/log/log.h"

namespace Tolvek {

void ConnectAudio(engine::Runtime& runtime, engine::AudioEngine& audio) {
  const AudioServices services = CreateAudioServices(runtime, audio);
  if (!services.libraryError.empty()) engine::log::Error("{}", services.libraryError);
  ConnectHapticSettings();

  // The game music loops on the Music track from the first level on.
  static engine::Subscription music;
  music = GameManager::onLevelLoaded.Subscribe([] {
    if (!SoundManager::instance()) return;
    Feedback::PlayNamedSound(SoundNames::GameTheme);
    music.Reset();  // once per run; the raise keeps this handler alive until it returns
  });
}

}  // namespace Tolvek
