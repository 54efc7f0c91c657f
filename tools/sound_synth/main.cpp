// sound_synth: synthesises the game's sound effects into 16-bit WAV files and the music loop into
// an Ogg Vorbis file, all at the game's device rate.
//
//   sound_synth <output-folder> [name ...]     (no names: every sound)
//
// Prints, per file, its length, peak and RMS level, DC offset, clipped samples and, for loops,
// the size of the jump at the loop point relative to the largest step inside the sound.
#include "sounds.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_synth <output-folder> [name ...]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::set<std::string> only;
  for (int i = 2; i < argc; ++i) only.insert(argv[i]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot create the folder: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }

  std::vector<synth::Sound> sounds = synth::MakeEffects();
  sounds.push_back(synth::MakeMusicLoop());
  int written = 0;
  for (size_t k = 0; k < sounds.size(); ++k) {
    const synth::Sound& sound = sounds[k];
    if (!only.empty() && !only.count(sound.name)) continue;
    const std::string path = (folder / (sound.name + (sound.streamed ? ".ogg" : ".wav"))).string();
    const std::string error = sound.streamed ? synth::WriteVorbis(path, sound, 0.4f, static_cast<int>(0x7D0 + k))
                                             : synth::WriteWav16(path, sound, 0xD17E5EEDull + k);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const synth::SoundStats stats = synth::Measure(sound);
    std::printf("%-14s %5.2f s %s %5d Hz  peak %6.2f dBFS  rms %6.2f dBFS  dc %+.5f  clipped %lld", sound.name.c_str(),
                stats.seconds, sound.channels == 2 ? "stereo" : "mono  ", sound.rate, stats.peakDecibels,
                stats.rmsDecibels, stats.dcOffset, static_cast<long long>(stats.clippedSamples));
    if (sound.loops) std::printf("  loop seam %.3f", stats.loopSeam);
    std::printf("\n");
    ++written;
  }
  if (!only.empty() && written != static_cast<int>(only.size())) {
    std::fprintf(stderr, "some of the named sounds do not exist\n");
    return 1;
  }
  return 0;
}
