// A sound held in memory: interleaved float samples (mono or stereo) at one sample rate, shared
// read-only between the game and the mixing thread (`std::shared_ptr<const AudioClip>`).
//
// Clips come from WAV files (16-bit PCM or 32-bit float, mono or stereo; other formats are
// refused) and are resampled at load to the rate the device mixes at, so that playback only
// steps through them. A failed load gives no clip and an error that names the file, the place in
// it and the problem. Loading reads the disk: do it at start-up or between levels, not per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

struct AudioClipLoad {
  std::shared_ptr<const AudioClip> clip;  // empty on failure
  std::string error;                      // "<file>: <place>: <problem>" on failure
  explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
 public:
  // Reads a WAV file; `targetRate` > 0 resamples to that rate (the device's), 0 keeps the file's.
  // The clip is named after the file without folder and extension ("explosion").
  static AudioClipLoad LoadWav(const std::string& path, int targetRate);
  // Parses WAV bytes; `sourceName` is used in errors and for the clip's name.
  static AudioClipLoad ParseWav(std::span<const uint8_t> bytes, std::string_view sourceName, int targetRate);
  // A clip made in code (tests, generated sounds): `interleaved` holds frames × channels samples.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                      std::vector<float> interleaved);

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int frequency() const { return m_frequency; }
  // Number of sample frames (one sample per channel each).
  int64_t samples() const { return m_frames; }
  // Duration in seconds.
  float length() const { return m_frequency > 0 ? static_cast<float>(static_cast<double>(m_frames) / m_frequency) : 0.0f; }
  // Interleaved samples, frames × channels.
  const std::vector<float>& data() const { return m_data; }
  float Sample(int64_t frame, int channel) const { return m_data[static_cast<size_t>(frame * m_channels + channel)]; }

  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

 private:
  std::string m_name;
  int m_channels = 1;
  int m_frequency = 0;
  int64_t m_frames = 0;
  std::vector<float> m_data;
};

// Band-limited resampling of interleaved samples (windowed sinc); exposed for tests and tools.
std::vector<float> ResampleInterleaved(const std::vector<float>& input, int channels, int fromRate, int toRate);

}  // namespace engine
