// The mixer: output groups that sources route into, with their volumes in decibels and the
// parameters exposed by name.
//
// Groups: "Master" and, routed into it, "Music", "Sfx" and "UI". A source's gain is its own volume
// times the linear gain of its group and of every group above it. Exposed parameters (the volume
// of one group each): "MasterVolume", "MusicVolume", "SfxVolume", "UIVolume". Values are decibels
// in [−80, +20]; −80 dB is silence (see decibel.h for the conversions).
//
// Fades move a group's volume to a target over a number of seconds, linearly in amplitude, and end
// exactly on the target; setting the volume cancels a running fade. Fades advance in `Update`,
// which the audio engine calls once per frame with the real frame time.
//
// Threading: everything here is main-thread only, except `effectiveGain()`, which the mixing thread
// reads (an atomic). The groups live as long as their mixer.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& name() const { return m_name; }
  AudioMixerGroup* parent() const { return m_parent; }
  AudioMixer& mixer() const { return *m_mixer; }

  float volumeDecibels() const { return m_volumeDecibels; }
  // Clamped to [−80, +20]; cancels a running fade of this group.
  void SetVolumeDecibels(float decibels);
  // Moves the volume to `targetDecibels` over `seconds` (at once when `seconds` ≤ 0).
  void FadeVolumeDecibels(float targetDecibels, float seconds);
  bool isFading() const { return m_fadeActive; }

  // Linear gain of this group and every group above it; safe from any thread.
  float effectiveGain() const { return m_effectiveGain.load(std::memory_order_relaxed); }

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
      : m_mixer(&mixer), m_name(std::move(name)), m_parent(parent) {}
  void Advance(float seconds);

  AudioMixer* m_mixer;
  std::string m_name;
  AudioMixerGroup* m_parent;
  float m_volumeDecibels = 0.0f;
  std::atomic<float> m_effectiveGain{1.0f};
  bool m_fadeActive = false;
  float m_fadeFromLinear = 0.0f;
  float m_fadeToLinear = 0.0f;
  float m_fadeToDecibels = 0.0f;
  float m_fadeDuration = 0.0f;
  float m_fadeElapsed = 0.0f;
};

class AudioMixer {
 public:
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  AudioMixerGroup& master() { return *m_groups[0]; }
  AudioMixerGroup& music() { return *m_groups[1]; }
  AudioMixerGroup& sfx() { return *m_groups[2]; }
  AudioMixerGroup& ui() { return *m_groups[3]; }
  // "Master", "Music", "Sfx" or "UI"; nullptr for another name.
  AudioMixerGroup* FindGroup(std::string_view name);

  // Sets an exposed parameter in decibels. An unknown name logs a warning and returns false.
  bool SetFloat(std::string_view name, float decibels);
  // Reads an exposed parameter in decibels into `decibels`; false (value untouched) for an unknown name.
  bool GetFloat(std::string_view name, float& decibels) const;
  // Fades an exposed parameter to `targetDecibels` over `seconds`; false for an unknown name.
  bool FadeFloat(std::string_view name, float targetDecibels, float seconds);
  std::vector<std::string> exposedParameters() const;

  // Advances the fades by the real frame time (main thread; the audio engine calls it).
  void Update(float seconds);

 private:
  friend class AudioMixerGroup;
  struct Parameter {
    std::string name;
    AudioMixerGroup* group;
  };
  const Parameter* FindParameter(std::string_view name) const;
  void RefreshGains();

  std::array<std::unique_ptr<AudioMixerGroup>, 4> m_groups;
  std::vector<Parameter> m_parameters;
};

}  // namespace engine
