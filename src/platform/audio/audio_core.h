// Internal to the audio engine: the state shared between the game (main thread) and the mixing
// thread, and the mixing itself. Game code uses audio_engine.h and audio_emitter.h instead.
//
// Threading rule: every field of AudioCore and of its slots is guarded by `mutex`, which the main
// thread takes for short reads and writes and the mixing thread takes for the mix of one device
// buffer (well under a millisecond). Fields marked "main thread" are never read while mixing.
// Mixer group gains are atomics read without the lock.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_emitter.h"
#include "platform/audio/audio_mixer.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::audio_detail {

inline constexpr size_t kMaxOneShotsPerSource = 32;

// Where one voice of a streamed clip stands: a stretch of decoded frames and the reader that
// made it. Opened by the mixer on the voice's first buffer, so nothing is decoded until a sound
// is heard (never on the null device unless a test renders).
class StreamCursor {
 public:
  static constexpr int kChunkFrames = 4096;  // about 85 ms at 48 kHz

  // Frame `index` of `clip` (channels() floats, valid until the next call), or nullptr past the
  // end or where the stream cannot be read.
  const float* Fetch(const std::shared_ptr<const AudioClip>& clip, int64_t index);

 private:
  std::shared_ptr<const AudioClip> m_clip;  // held: the reader reads its bytes
  std::unique_ptr<AudioStreamReader> m_reader;
  std::vector<float> m_buffer;
  int64_t m_start = 0;  // first frame in m_buffer
  int64_t m_count = 0;  // frames in m_buffer
  int64_t m_next = 0;   // where the reader stands
};

struct OneShot {
  std::shared_ptr<const AudioClip> clip;
  double position = 0.0;
  float volumeScale = 1.0f;
  bool done = false;  // set by the mixer, removed by the main thread
  std::unique_ptr<StreamCursor> stream;  // streamed clips only, made by the mixer
};

struct VolumeFade {
  bool active = false;
  float from = 0.0f;
  float to = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  std::function<void()> onComplete;  // main thread
};

struct Slot {
  bool inUse = false;
  AudioSourceSettings settings;
  // What the mixer reads for settings.clip: the clip converted to the device rate, or nullptr
  // for the clip itself. `position` counts frames of this one.
  std::shared_ptr<const AudioClip> voice;
  std::unique_ptr<StreamCursor> stream;  // streamed clips only, made by the mixer
  bool playing = false;
  bool paused = false;
  double position = 0.0;     // in frames of the voice
  int64_t delayFrames = 0;   // device frames still to wait before the clip starts
  std::vector<OneShot> oneShots;
  bool gainPrimed = false;   // the ramp starts from the current gain on a voice's first buffer
  float lastGainLeft = 0.0f;
  float lastGainRight = 0.0f;
  AudioEmitter* owner = nullptr;  // main thread
  VolumeFade fade;                // main thread
};

// Removes ended one-shots (main thread, under the lock).
inline void PruneOneShots(Slot& slot) {
  std::erase_if(slot.oneShots, [](const OneShot& shot) { return shot.done; });
}

class AudioCore {
 public:
  explicit AudioCore(int sampleRate) : m_sampleRate(sampleRate) {}

  int sampleRate() const { return m_sampleRate; }
  AudioMixer& mixer() { return m_mixer; }

  // A real device plays clips converted to its rate; the null device steps through them as they
  // are. Set once by the engine after opening the device.
  void SetConvertsRates(bool converts) { m_convertsRates = converts; }
  // What to mix for `clip` (main thread: a first conversion takes time).
  std::shared_ptr<const AudioClip> VoiceFor(const std::shared_ptr<const AudioClip>& clip) const;

  // Slots (caller holds `mutex`).
  int Acquire(AudioEmitter* owner);
  // Frees the slot and hands back its old contents, to be destroyed after the lock is let go.
  Slot Release(int index);
  Slot& slot(int index) { return m_slots[static_cast<size_t>(index)]; }

  // Mixes `frames` stereo frames into `out` (interleaved, overwritten). Caller holds `mutex`.
  void MixLocked(float* out, int frames);
  // Moves playback on by `frames` device frames without producing sound (the null device).
  void AdvanceLocked(int64_t frames);
  // Main thread, once per frame: source fades, mixer fades and, when `advancePlayback`, playback.
  void Update(float seconds, bool advancePlayback);

  void SetListenerLocked(const glm::vec3& position, const glm::quat& rotation) {
    m_listenerPosition = position;
    m_listenerRotation = rotation;
  }

  std::mutex mutex;

 private:
  void GainsFor(const Slot& slot, float& left, float& right) const;

  int m_sampleRate;
  AudioMixer m_mixer;
  std::vector<Slot> m_slots;
  std::vector<int> m_free;
  glm::vec3 m_listenerPosition{0.0f};
  glm::quat m_listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  double m_advanceRemainder = 0.0;
  bool m_convertsRates = false;
};

// The clip a slot mixes.
inline const std::shared_ptr<const AudioClip>& VoiceOf(const Slot& slot) {
  return slot.voice ? slot.voice : slot.settings.clip;
}

}  // namespace engine::audio_detail
