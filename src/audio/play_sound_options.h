// How one sound is played: the options record of the sound manager's PlaySound with its presets,
// and the entry the manager keeps for every sound it started.
//
// Several options are kept for the callers' sake but have no effect on our audio sources, which
// have no such controls: the three bypass flags, `Priority`, `ReverbZoneMix`, `DopplerLevel` and
// `Spread`.
#pragma once

#include "config/sound_info.h"
#include "platform/audio/audio_emitter.h"
#include "platform/scene/object.h"
#include "platform/tween/ease.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {
class AudioSource;
class AudioMixerGroup;
}  // namespace engine

namespace Tolvek {

struct PlaySoundOptions {
  SoundManagerTracks SoundManagerTrack = SoundManagerTracks::Sfx;
  glm::vec3 Location{0.0f};
  bool Loop = false;
  float Volume = 1.0f;
  int32_t ID = 0;
  bool Fade = false;
  float FadeInitialVolume = 0.0f;
  float FadeDuration = 1.0f;
  engine::Ease FadeEase = engine::Ease::InOutSine;
  bool Persistent = false;
  bool ForceKeepSource = false;
  engine::AudioSource* RecycleAudioSource = nullptr;
  engine::AudioMixerGroup* AudioGroup = nullptr;
  float Pitch = 1.0f;
  float PanStereo = 0.0f;
  float SpatialBlend = 0.0f;
  bool SoloAllTracks = false;
  bool AutoUnSoloOnEnd = false;
  bool BypassEffects = false;
  bool BypassListenerEffects = false;
  bool BypassReverbZones = false;
  int32_t Priority = 128;
  float ReverbZoneMix = 1.0f;
  float DopplerLevel = 1.0f;
  int32_t Spread = 0;
  engine::AudioRolloffMode RolloffMode = engine::AudioRolloffMode::Logarithmic;
  float MinDistance = 1.0f;
  float MaxDistance = 500.0f;
  float Delay = 0.0f;

  // The presets.
  static PlaySoundOptions Default() { return {}; }
  static PlaySoundOptions FadeIn() {
    PlaySoundOptions options;
    options.Fade = true;
    return options;
  }
  static PlaySoundOptions Keep() {
    PlaySoundOptions options;
    options.ForceKeepSource = true;
    return options;
  }
  static PlaySoundOptions ThreeDimensional() {
    PlaySoundOptions options;
    options.SpatialBlend = 1.0f;
    options.RolloffMode = engine::AudioRolloffMode::Linear;
    options.MinDistance = 1.0f;
    options.MaxDistance = 5.0f;
    return options;
  }
};

// A sound the manager started. The source reads as empty once its object is gone.
struct Sound {
  int32_t ID = 0;
  SoundManagerTracks Track = SoundManagerTracks::Sfx;
  engine::Ref<engine::AudioSource> Source;
  bool Persistent = false;
};

}  // namespace Tolvek
