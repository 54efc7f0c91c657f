// A sound the engine can play, shared read-only between the game and the mixing thread
// (`std::shared_ptr<const AudioClip>`). Two kinds:
//
//   in memory  interleaved float samples (mono or stereo), decoded whole at load. WAV files are
//              read by SDL (any PCM depth, float, ADPCM, µ-law and A-law), clips made in code too.
//   streamed   an Ogg Vorbis file held compressed in memory (libvorbisfile); every voice that
//              plays it decodes its own stretch as it plays. For long music: nothing is decoded
//              at load and nothing at all on the null device.
//
// Loading never changes the sample rate: the game's sounds ship at the device rate. A clip at
// another rate is converted by SDL the first time a real device plays it (`AtRate`, kept for
// later plays); the null device steps through it as it is. A failed load gives no clip and an
// error "<file>: <problem>". Loading reads the disk: do it at start-up or between levels.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

struct AudioClipLoad {
  std::shared_ptr<const AudioClip> clip;  // empty on failure
  std::string error;                      // "<file>: <problem>" on failure
  explicit operator bool() const { return clip != nullptr; }
};

// One reader of a streamed clip: decodes frames from a position on (main or mixing thread, one
// thread at a time).
class AudioStreamReader {
 public:
  virtual ~AudioStreamReader() = default;
  // Decodes up to `frames` frames into `out` (interleaved); fewer only at the end or on a
  // damaged stream, 0 past the end.
  virtual int Read(float* out, int frames) = 0;
  // Moves to sample frame `frame`; false when the stream cannot seek there.
  virtual bool Seek(int64_t frame) = 0;
};

class AudioClip {
 public:
  // Reads a sound file by its extension: ".wav" decoded in memory, ".ogg" streamed. The clip is
  // named after the file without folder and extension ("explosion").
  static AudioClipLoad Load(const std::string& path);
  // Decodes WAV bytes with SDL; `sourceName` is used in errors and for the clip's name.
  static AudioClipLoad ParseWav(std::span<const uint8_t> bytes, std::string_view sourceName);
  // Takes Ogg Vorbis bytes for streaming (only the headers are read now).
  static AudioClipLoad ParseVorbis(std::vector<uint8_t> bytes, std::string_view sourceName);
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

  bool streamed() const { return m_encoded != nullptr; }
  // A new reader at frame 0 (streamed clips; nullptr for clips in memory).
  std::unique_ptr<AudioStreamReader> OpenStream() const;

  // Interleaved samples, frames × channels (empty for a streamed clip: see Decoded).
  const std::vector<float>& data() const { return m_data; }
  float Sample(int64_t frame, int channel) const { return m_data[static_cast<size_t>(frame * m_channels + channel)]; }

  // The same sound in memory: a streamed clip decoded whole, a clip in memory as it is.
  static std::shared_ptr<const AudioClip> Decoded(const std::shared_ptr<const AudioClip>& clip);
  // The same sound at `rate`, converted by SDL once and kept (a clip already at `rate`, and a
  // streamed clip, come back as they are). Converting takes time in proportion to the length:
  // done on the main thread when a sound first plays.
  static std::shared_ptr<const AudioClip> AtRate(const std::shared_ptr<const AudioClip>& clip, int rate);

  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);
  AudioClip(std::string name, int channels, int frequency, int64_t frames,
            std::shared_ptr<const std::vector<uint8_t>> encoded);

 private:
  std::string m_name;
  int m_channels = 1;
  int m_frequency = 0;
  int64_t m_frames = 0;
  std::vector<float> m_data;
  std::shared_ptr<const std::vector<uint8_t>> m_encoded;  // Ogg Vorbis bytes of a streamed clip
  mutable std::mutex m_convertedMutex;
  mutable std::shared_ptr<const AudioClip> m_converted;   // the last AtRate result
};

// Converts interleaved float samples from one rate to another with SDL's converter (a windowed
// sinc filter; SDL 2 does not band-limit when lowering the rate, so tones above the new Nyquist
// fold back). Exposed for tests and tools.
std::vector<float> ConvertSampleRate(const std::vector<float>& input, int channels, int fromRate, int toRate);

}  // namespace engine
