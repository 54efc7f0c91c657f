// The random numbers of the gameplay (cube walls, the shake of the cut pieces): one class-wide
// generator with a fixed algorithm, so that a seeded run gives the same collapse on every
// machine and compiler (the standard distributions are not portable). Main thread only.
#pragma once

#include <cstdint>

namespace Tolvek {

class GameplayRandom {
 public:
  static void Seed(uint64_t seed) { s_state = seed; }

  // Uniform in [0, 1).
  static float Value() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  // Uniform in [min, max].
  static float Range(float min, float max) {
    return min + (max - min) * (static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f));
  }
  // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(Next() % span);
  }

 private:
  // splitmix64
  static uint64_t Next() {
    uint64_t z = (s_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static inline uint64_t s_state = 0x2545F4914F6CDD1Dull;
};

}  // namespace Tolvek
