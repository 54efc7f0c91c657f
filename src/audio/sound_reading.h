// What one play of a SoundInfo uses: which clip (a weighted random pick with RandomClip), the
// volume and pitch (uniform draws with RandomVolume / RandomPitch) and whether it loops.
#pragma once

#include "config/sound_info.h"

#include <cstddef>
#include <optional>
#include <random>
#include <span>

namespace Tolvek {

struct SoundReading {
  ContentPath clip;  // "" when the record yields no clip
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

// The weighted pick for a draw `r` in [0, sum of weights]: the first index whose cumulative range
// [before, before + weight) holds r; at the end of the ranges (r = sum) the last index with a
// positive weight. Missing, negative or non-finite weights count as 0. nullopt when `count` is 0.
std::optional<size_t> PickWeightedIndex(std::span<const float> weights, size_t count, float r);

// Sum of the weights the pick uses (the upper end of the draw).
float TotalWeight(std::span<const float> weights, size_t count);

SoundReading ReadSound(const SoundInfo& sound, std::mt19937& random);

}  // namespace Tolvek
