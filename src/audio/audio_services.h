// Boot wiring of the audio layer.
//
//   CreateAudioServices(runtime, engineSystems.audio());  // the persistent sound manager + click
//   ConnectHapticSettings();                               // the configuration sets the haptic interval
//
// CreateAudioServices loads the sound table, builds the persistent node "SoundManager" (its pool
// of sources below it) with the settings bound to the engine's mixer, and a "UISounds" child whose
// source plays the ClickBtn clip on the UI group. A sound table that cannot be read is logged
// (file, place, problem) and the game goes on without sounds. Calling it again returns the live
// manager.
//
// ConnectHapticSettings makes the configuration's initialisation set the global haptic interval
// (GameConfig's haptic sink): call it before the configuration is initialised, and again after
// GameConfig::ResetClassWideState. Sound and haptic requests from the other layers go through
// Feedback (feedback.h), which is connected to this layer from the start.
#pragma once

#include <filesystem>
#include <string>

namespace engine {
class AudioEngine;
class Runtime;
}  // namespace engine

namespace Tolvek {

class SoundManager;
class UISounds;

struct AudioServicesOptions {
  std::filesystem::path soundTable = TD_CONTENT_DIR "/sounds/sound_table.json";
  std::filesystem::path contentDirectory = TD_CONTENT_DIR;
  int audioSourcePoolSize = 10;
  bool poolCanExpand = true;
};

struct AudioServices {
  SoundManager* soundManager = nullptr;
  UISounds* uiSounds = nullptr;
  std::string libraryError;  // empty when the sound table was read
};

AudioServices CreateAudioServices(engine::Runtime& runtime, engine::AudioEngine& audio,
                                  const AudioServicesOptions& options = {});

void ConnectHapticSettings();

}  // namespace Tolvek
