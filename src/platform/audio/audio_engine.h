// The audio engine: the output device, the mixer and the listener. The application creates one
// at start-up, after the Runtime, and attaches it to the Runtime's frame loop:
//
//   engine::AudioEngine audio;          // SDL device, or the null device when there is none
//   audio.AttachTo(runtime);            // fades and headless playback advance every frame
//   auto music = audio.LoadClip(TD_CONTENT_DIR "/sounds/music_loop.ogg");
//
// Devices: SDL audio (float32 stereo at `sampleRate`, `bufferFrames` per buffer), mixed on SDL's
// audio thread; a clip at another rate is converted to it when it first plays. The null device is used when asked for, when SDL_AUDIODRIVER=dummy, or when SDL
// cannot open a device (no sound card, CI): it plays nothing, but `Update` moves playback on with
// the real frame time, so sources end, loop and report `isPlaying` as they would when heard.
// `Render` mixes the next frames into a buffer on the null device: deterministic output for tests.
//
// Threading: the game calls everything here on the main thread. The mixing thread shares the
// sources' state through one mutex (see audio_core.h); no callback ever runs on it.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

namespace engine {

class Runtime;
namespace audio_detail {
class AudioCore;
}

struct AudioEngineSettings {
  enum class Device { Automatic, Null };
  Device device = Device::Automatic;
  int sampleRate = 48000;
  int bufferFrames = 512;  // about 11 ms at 48 kHz
};

class AudioEngine {
 public:
  explicit AudioEngine(AudioEngineSettings settings = {});
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // The most recently created engine still alive; nullptr when none.
  static AudioEngine* Current();

  bool isNullDevice() const { return m_deviceId == 0; }
  // "null", or the SDL driver in use ("pulseaudio", "alsa", …).
  const std::string& deviceName() const { return m_deviceName; }
  int sampleRate() const { return m_settings.sampleRate; }
  AudioMixer& mixer();

  // Loads a clip (see AudioClip::Load: WAV in memory, Ogg Vorbis streamed; errors name the file).
  AudioClipLoad LoadClip(const std::string& path) const;

  // The listener that 3-D sources are heard from (AudioListener sets it every frame).
  void SetListener(const glm::vec3& position, const glm::quat& rotation);

  // Once per frame, with the real (unscaled) frame time: source and group fades; on the null
  // device also playback positions. AttachTo does this from the Runtime's EndOfFrame phase.
  void Update(float unscaledDeltaSeconds);
  // Null device only: mixes the next `frames` interleaved stereo frames into `out` and moves
  // playback on by as much (Update does too: a test that listens through Render lets Render alone
  // move time on). Returns false (out untouched) when a real device does the mixing.
  bool Render(float* out, int frames);

  // Runs Update every frame of `runtime` until DetachFrom or destruction.
  void AttachTo(Runtime& runtime);
  void DetachFrom(Runtime& runtime);

  std::shared_ptr<audio_detail::AudioCore> core() const { return m_core; }

 private:
  class Stage;
  void OpenDevice();

  AudioEngineSettings m_settings;
  std::shared_ptr<audio_detail::AudioCore> m_core;
  std::unique_ptr<Stage> m_stage;
  Runtime* m_runtime = nullptr;
  unsigned m_deviceId = 0;  // SDL device id; 0 is the null device
  bool m_sdlAudioStarted = false;
  std::string m_deviceName = "null";
};

}  // namespace engine
