// The data of one sound entry: which clip(s), on which track, at which volume and pitch ranges.
// Plain record shared by the catalogue (a currency's gain sound) and the sound library; playing
// it is the sound manager's business. Clip paths are files below content/.
#pragma once

#include "config/content_refs.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

// Flag set.
enum class SoundType : int32_t {
  Default = 0,
  RandomVolume = 1,
  RandomPitch = 2,
  RandomClip = 4,
  Loop = 8,
};

constexpr SoundType operator|(SoundType a, SoundType b) {
  return static_cast<SoundType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(SoundType set, SoundType flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

// The mixer groups a sound is routed to.
enum class SoundManagerTracks : int32_t {
  Sfx = 0,
  Master = 1,
  Music = 2,
  UI = 3,
};

struct SoundInfo {
  SoundType soundType = SoundType::Default;
  std::string name{};  // the key in the sound library
  ContentPath clip{};
  std::vector<ContentPath> randomClips{};
  std::vector<float> weights{};  // parallel to randomClips
  SoundManagerTracks track = SoundManagerTracks::Sfx;
  glm::vec2 volume{0.8f, 0.8f};  // minimum, maximum
  glm::vec2 pitch{1.0f, 1.0f};   // minimum, maximum
};

}  // namespace Tolvek
