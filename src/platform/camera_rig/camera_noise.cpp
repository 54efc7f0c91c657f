/*
 * Builds camera shake by summing sine waves for each axis. The offset depends only on the profile,
 * seed, gain and time passed in, so sampling changes no state and can be repeated. Phase gives
 * each wave its own starting point, which keeps axes with similar waves from moving together.
 */
#include "platform/camera_rig/camera_noise.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Phase in [0, 2π) from the seed and the wave's place; a fixed integer mix, so it is the same on
// every machine.
double Phase(uint32_t seed, uint32_t channel, uint32_t index) {
  uint32_t h = seed * 0x9E3779B9u + channel * 0x85EBCA6Bu + index * 0xC2B2AE35u + 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Dividing by 2^32 keeps the fraction below 1; h = 2147483648 gives exactly half a turn, π.
  return (static_cast<double>(h) / 4294967296.0) * 2.0 * std::numbers::pi;
}

float Sum(const std::vector<NoiseWave>& waves, uint32_t seed, uint32_t channel, double time) {
  double total = 0.0;
  for (uint32_t i = 0; i < waves.size(); ++i) {
    const NoiseWave& wave = waves[i];
    total += wave.amplitude * std::sin(2.0 * std::numbers::pi * wave.frequency * time + Phase(seed, channel, i));
  }
  return static_cast<float>(total);
}

float Bound(const std::vector<NoiseWave>& waves) {
  float total = 0.0f;
  for (const NoiseWave& wave : waves) total += std::fabs(wave.amplitude);
  return total;
}

}  // namespace

NoiseProfile NoiseProfile::Shake() {
  NoiseProfile profile;
  // Frequencies without common ratios, so the sum does not visibly repeat.
  profile.position[0] = {{2.3f, 0.02f}, {6.1f, 0.01f}};
  profile.position[1] = {{1.9f, 0.02f}, {5.7f, 0.01f}};
  profile.position[2] = {{1.1f, 0.01f}};
  profile.rotation[0] = {{2.1f, 0.6f}, {5.3f, 0.3f}, {11.7f, 0.1f}};
  profile.rotation[1] = {{1.7f, 0.6f}, {4.9f, 0.3f}, {10.3f, 0.1f}};
  profile.rotation[2] = {{1.3f, 0.3f}, {3.1f, 0.15f}};
  return profile;
}

float NoiseProfile::PositionBound(int axis) const { return Bound(position[axis]); }
float NoiseProfile::RotationBound(int axis) const { return Bound(rotation[axis]); }

NoiseOffset CameraNoise::SampleAt(double time) const {
  NoiseOffset offset;
  if (amplitudeGain == 0.0f) return offset;
  for (int axis = 0; axis < 3; ++axis) {
    const auto channel = static_cast<uint32_t>(axis);
    offset.position[axis] = amplitudeGain * Sum(profile.position[axis], seed, channel, time);
    // Rotation uses channels 3 to 5, so its phases are picked separately from those of position
    // channels 0 to 2.
    offset.rotationDegrees[axis] = amplitudeGain * Sum(profile.rotation[axis], seed, channel + 3, time);
  }
  return offset;
}

}  // namespace engine
