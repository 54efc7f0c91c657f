/*
 * Builds the persistent sound manager and its click source at boot, and links the configuration to
 * the haptic interval. The sound table is loaded first, then the nodes are assembled inactive,
 * then activation lets the manager wake with everything assigned. The click source is filled last
 * because it depends on what waking sets up.
 */
#include "audio/audio_services.h"

#include "audio/haptic_player.h"
#include "audio/sound_manager.h"
#include "audio/ui_sounds.h"
#include "config/game_config.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/runtime.h"

namespace Tolvek {

AudioServices CreateAudioServices(engine::Runtime& runtime, engine::AudioEngine& audio,
                                  const AudioServicesOptions& options) {
  AudioServices services;
  // When a manager is already live, the options of this call are ignored and no table is loaded.
  if (SoundManager* live = SoundManager::instance()) {
    services.soundManager = live;
    services.uiSounds = UISounds::instance();
    return services;
  }

  std::shared_ptr<SoundLibrairyInfo> library;
  auto load = LoadSoundLibrary(options.soundTable, options.contentDirectory);
  if (load) {
    library = load.Value().library;
    for (const auto& warning : load.Value().warnings) engine::log::Warning("{}", warning);
  } else {
    services.libraryError = load.Error();
    engine::log::Error("Sound table not loaded, the game runs without sounds: {}", load.Error());
    // An empty library stands in for the failed one, so the manager still gets a valid pointer;
    // the error text goes back to the caller in libraryError.
    library = std::make_shared<SoundLibrairyInfo>();
  }

  // Built inactive so that the settings are in place when it wakes.
  engine::Node* node = runtime.persistentScene().CreateNode("SoundManager");
  node->SetActive(false);
  auto* manager = node->AddComponent<SoundManager>();
  manager->soundLibrary = library;
  manager->settingsInfo = SoundManagerSettingsInfo::ForEngine(audio);
  manager->AudioSourcePoolSize = options.audioSourcePoolSize;
  manager->PoolCanExpand = options.poolCanExpand;
  // The cache has to be in place before activation, since the manager loads clips as it wakes.
  manager->clips() = SoundClipCache(options.contentDirectory);

  engine::Node* clickNode = node->CreateChild("UISounds");
  auto* click = clickNode->AddComponent<engine::AudioSource>();
  auto* uiSounds = clickNode->AddComponent<UISounds>();
  uiSounds->m_clickSource = click;

  node->SetActive(true);  // the manager wakes: pool, keys, clips

  // The key is read only after the manager has woken, because waking fills the keys. If the table
  // has no click sound, the source keeps no clip, volume or group from here.
  if (const auto& clickSound = SoundKeys::UI::ClickBtn) {
    click->SetClip(manager->clips().Get(clickSound->clip));
    click->SetVolume(clickSound->volume.y);
    click->SetOutputAudioMixerGroup(manager->settingsInfo->GroupOf(clickSound->track));
  }
  services.soundManager = manager;
  services.uiSounds = uiSounds;
  return services;
}

void ConnectHapticSettings() {
  // The sink only stores a function, so no interval changes until the configuration calls it.
  GameConfig::SetHapticMinIntervalSink([](float interval) { HapticPlayer::SetGlobalMinInterval(interval); });
}

}  // namespace Tolvek
