// Finishing and writing generated sounds: DC removal, peak normalisation, edge fades, 16-bit WAV
// with triangular dither, and the numbers printed for each file (length, peak, RMS, DC offset).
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
};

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

}  // namespace synth
