/*
 * Resolves one play of a sound into concrete values. ReadSound draws from the caller's generator
 * in a fixed order: clip, volume, pitch; a flag that is off takes no draw. The pick and the upper
 * bound of its draw both go through WeightAt, so they agree on which weights count.
 */
#include "audio/sound_reading.h"

#include <algorithm>
#include <cmath>

namespace Tolvek {

namespace {

float WeightAt(std::span<const float> weights, size_t index) {
  if (index >= weights.size()) return 0.0f;
  const float weight = weights[index];
  return std::isfinite(weight) && weight > 0.0f ? weight : 0.0f;
}

float Uniform(std::mt19937& random, glm::vec2 range) {
  const float low = std::min(range.x, range.y), high = std::max(range.x, range.y);
  // An equal pair gives its value without using up a draw.
  if (!(high > low)) return low;
  return std::uniform_real_distribution<float>(low, high)(random);
}

}  // namespace

float TotalWeight(std::span<const float> weights, size_t count) {
  float total = 0.0f;
  for (size_t i = 0; i < count; ++i) total += WeightAt(weights, i);
  return total;
}

std::optional<size_t> PickWeightedIndex(std::span<const float> weights, size_t count, float r) {
  if (count == 0) return std::nullopt;
  float before = 0.0f;
  std::optional<size_t> lastPositive;
  for (size_t i = 0; i < count; ++i) {
    const float weight = WeightAt(weights, i);
    if (weight <= 0.0f) continue;  // an empty range never holds r
    lastPositive = i;
    // Weights {1, 3} give the ranges [0, 1) and [1, 4), so r = 2 picks index 1.
    if (r >= before && r < before + weight) return i;
    before += weight;
  }
  // With no positive weight at all the last index is taken, so ReadSound still gets a clip.
  return lastPositive ? *lastPositive : count - 1;
}

SoundReading ReadSound(const SoundInfo& sound, std::mt19937& random) {
  SoundReading reading;
  reading.clip = sound.clip;
  if (HasFlag(sound.soundType, SoundType::RandomClip) && !sound.randomClips.empty()) {
    const size_t count = sound.randomClips.size();
    const float total = TotalWeight(sound.weights, count);
    const float r = total > 0.0f ? std::uniform_real_distribution<float>(0.0f, total)(random) : 0.0f;
    reading.clip = sound.randomClips[*PickWeightedIndex(sound.weights, count, r)];
  }
  // Without the flag, the second value of the range is the fixed volume.
  reading.volume = HasFlag(sound.soundType, SoundType::RandomVolume) ? Uniform(random, sound.volume) : sound.volume.y;
  reading.pitch = HasFlag(sound.soundType, SoundType::RandomPitch) ? Uniform(random, sound.pitch) : 1.0f;
  reading.loop = HasFlag(sound.soundType, SoundType::Loop);
  return reading;
}

}  // namespace Tolvek
