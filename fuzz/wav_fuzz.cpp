// libFuzzer target for WAV clips: any bytes are refused with a message naming the clip, or decode
// into whole frames of samples.
#include "fuzz_support.h"
#include "platform/audio/audio_clip.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto load = engine::AudioClip::ParseWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
  if (!load.clip) {
    if (load.error.find("fuzz.wav") == std::string::npos) fuzzing::Broken("wav_fuzz", "error without the clip: " + load.error);
    return 0;
  }
  const auto& clip = *load.clip;
  if (clip.channels() <= 0 || clip.frequency() <= 0 ||
      clip.data().size() != static_cast<std::size_t>(clip.samples()) * static_cast<std::size_t>(clip.channels())) {
    fuzzing::Broken("wav_fuzz", "a clip of broken frames was accepted");
  }
  return 0;
}
