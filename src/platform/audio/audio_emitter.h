// A sound source usable without a scene node: a clip with its playback settings and state
// (play, pause, stop, volume, pitch, loop, stereo pan, 3-D distance attenuation, output group,
// one-shots, volume fades). `AudioSource` (audio_source.h) is the same thing as a component.
//
// Playback rules:
//   Play       starts from the set `time` when stopped (0 unless SetTime was called), from the start
//              when already playing or paused; PlayDelayed waits that many seconds first (the
//              source reads as playing while it waits).
//   Pause      holds the position (one-shots too); UnPause goes on from it. isPlaying is false
//              while paused.
//   Stop       also ends one-shots and resets the position to 0. A clip that ends by itself (not
//              looping) stops the same way.
//   SetClip    stops the source.
//   PlayOneShot plays a clip once over whatever else plays, with this source's volume, pitch, pan,
//              3-D settings and group, scaled by `volumeScale`; it does not touch `clip`, `time`
//              or isPlaying. At most 32 at once per source (the oldest gives way).
// Gain: volume × output group gain (× 3-D attenuation); nullptr as group goes straight to the
// output, past the mixer. Pan is a balance: −1 only left, 0 both at full level, +1 only right.
// 3-D: `spatialBlend` 0 is plain stereo, 1 is fully positional; between min and max distance the
// gain falls as minDistance/distance (logarithmic) or linearly to 0 at max distance (linear); the
// listener's right side pans the sound.
//
// A source works with the running AudioEngine (AudioEngine::Current() unless one is given); with no
// engine it keeps its settings and plays nothing (one warning). Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class AudioClip;
class AudioEngine;
class AudioMixerGroup;
namespace audio_detail {
class AudioCore;
}

enum class AudioRolloffMode { Logarithmic, Linear };

// The settings of a source, with their defaults.
struct AudioSourceSettings {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;        // 0..1
  float pitch = 1.0f;         // playback rate, 0..8 (2 = twice as fast, an octave up)
  float panStereo = 0.0f;     // −1..1
  float spatialBlend = 0.0f;  // 0 (2-D) .. 1 (3-D)
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool loop = false;
  bool mute = false;
  glm::vec3 position{0.0f};  // world position, for 3-D
  AudioMixerGroup* output = nullptr;
};

class AudioEmitter {
 public:
  explicit AudioEmitter(AudioEngine* engine = nullptr);
  // Copies the settings only; the copy is stopped.
  AudioEmitter(const AudioEmitter& other);
  AudioEmitter& operator=(const AudioEmitter&) = delete;
  virtual ~AudioEmitter();

  // --- settings
  const std::shared_ptr<const AudioClip>& clip() const { return m_settings.clip; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return m_settings.volume; }
  // Clamped to 0..1; cancels a running volume fade.
  void SetVolume(float volume);
  float pitch() const { return m_settings.pitch; }
  void SetPitch(float pitch);
  bool loop() const { return m_settings.loop; }
  void SetLoop(bool loop);
  bool mute() const { return m_settings.mute; }
  void SetMute(bool mute);
  float panStereo() const { return m_settings.panStereo; }
  void SetPanStereo(float pan);
  float spatialBlend() const { return m_settings.spatialBlend; }
  void SetSpatialBlend(float blend);
  AudioRolloffMode rolloffMode() const { return m_settings.rolloffMode; }
  void SetRolloffMode(AudioRolloffMode mode);
  float minDistance() const { return m_settings.minDistance; }
  void SetMinDistance(float distance);
  float maxDistance() const { return m_settings.maxDistance; }
  void SetMaxDistance(float distance);
  const glm::vec3& position() const { return m_settings.position; }
  void SetPosition(const glm::vec3& position);
  AudioMixerGroup* outputAudioMixerGroup() const { return m_settings.output; }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);
  const AudioSourceSettings& settings() const { return m_settings; }
  // Replaces every setting at once (stops the source when the clip changes).
  void SetSettings(const AudioSourceSettings& settings);

  // --- playback
  void Play();
  void PlayDelayed(float seconds);
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  bool isPlaying() const;
  bool isPaused() const;
  // Playback position of `clip`, in seconds and in sample frames. Setting it seeks when playing
  // and chooses where the next Play starts otherwise; it is clamped into the clip.
  float time() const;
  void SetTime(float seconds);
  int64_t timeSamples() const;
  void SetTimeSamples(int64_t frames);

  // Moves `volume` linearly to `target` over `seconds` of real time, then calls `onComplete`
  // (not called when the fade is cancelled by SetVolume or another fade).
  void FadeVolume(float target, float seconds, std::function<void()> onComplete = {});
  bool isFading() const;

 protected:
  // Asked before every play; a component refuses while it is inactive and updates its position.
  virtual bool PreparePlayback() { return true; }

 private:
  friend class audio_detail::AudioCore;
  bool Bind();
  void Push();
  template <class F>
  auto WithSlot(F&& action) const;

  AudioSourceSettings m_settings;
  std::shared_ptr<audio_detail::AudioCore> m_core;
  int m_slot = -1;
};

}  // namespace engine
