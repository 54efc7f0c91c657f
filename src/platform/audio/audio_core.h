// Internal to the audio engine: the state shared between the game (main thread) and the mixing
// thread, and the mixing itself. Game code uses audio_engine.h and audio_emitter.h instead.
//
// Threading rule: every field of AudioCore and of its slots is guarded by `mutex`, which the main
// thread takes for short reads and writes and the mixing thread takes for the mix of one device
// buffer (well under a millisecond). Fields marked "main thread" are never read while mixing.
// Mixer group gains are atomics read without the lock.
#pragma once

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

struct OneShot {
  std::shared_ptr<const AudioClip> clip;
  double position = 0.0;
  float volumeScale = 1.0f;
  bool done = false;  // set by the mixer, removed by the main thread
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
  bool playing = false;
  bool paused = false;
  double position = 0.0;     // in clip frames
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
};

}  // namespace engine::audio_detail
