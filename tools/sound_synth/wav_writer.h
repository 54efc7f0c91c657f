// Finishing and writing generated sounds: DC removal, peak normalisation, edge fades, 16-bit WAV
// with triangular dither or Ogg Vorbis (libvorbisenc) for the music, and the numbers printed for
// each file (length, peak, RMS, DC offset).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

struct Sound {
  std::string name;        // file name without extension
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved
  bool loops = false;      // a seamless loop: no edge fades
  bool streamed = false;   // long music: written as Ogg Vorbis, which the game streams as it plays
};

// The sample rate of every game sound: the rate the game's audio device mixes at, so that no
// sound is converted when the game loads or plays it.
inline constexpr int kDeviceRate = 48000;

// Removes DC (one-pole high pass at 20 Hz, kept periodic for loops), scales so that the highest peak sits
// at `peakDecibels` dBFS, and for one-shots fades the last `fadeOutSeconds` to silence.
void Finish(Sound& sound, double peakDecibels, double fadeOutSeconds = 0.01);

struct SoundStats {
  double seconds = 0, peakDecibels = 0, rmsDecibels = 0, dcOffset = 0;
  int64_t clippedSamples = 0;
  double loopSeam = 0;  // |last − first| sample jump (loops), relative to the largest step inside
};
SoundStats Measure(const Sound& sound);

// Writes 16-bit PCM; returns an empty string or an error naming the file.
std::string WriteWav16(const std::string& path, const Sound& sound, uint64_t ditherSeed);
// Writes Ogg Vorbis (variable bit rate, `quality` from -0.1 to 1); the same input gives the same
// bytes. Returns an empty string or an error naming the file.
std::string WriteVorbis(const std::string& path, const Sound& sound, float quality, int serial);

}  // namespace synth
