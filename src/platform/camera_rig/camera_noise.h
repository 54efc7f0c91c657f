// Shake of a camera view: smooth, deterministic pseudo-random motion made of sums of sines,
// added to the view's pose (position along the camera's own axes, rotation about them).
// `amplitudeGain` scales it (0 = still; shakes animate it down to 0), `frequencyGain` speeds its
// clock up or down without a jump. The same profile, seed and time always give the same offset,
// and no axis ever leaves amplitudeGain times the sum of that axis's wave amplitudes.
// Put a `CameraNoise` on the node of the `VirtualCamera` it shakes.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct NoiseWave {
  float frequency = 1.0f;  // cycles per second at frequency gain 1
  float amplitude = 0.0f;  // metres (position) or degrees (rotation) at amplitude gain 1
};

struct NoiseProfile {
  std::array<std::vector<NoiseWave>, 3> position;  // camera right, up, forward
  std::array<std::vector<NoiseWave>, 3> rotation;  // pitch, yaw, roll

  // A general-purpose shake, mostly rotation, about 1 degree and a few centimetres per unit gain.
  static NoiseProfile Shake();
  // Largest offset an axis can reach at amplitude gain 1.
  float PositionBound(int axis) const;
  float RotationBound(int axis) const;
};

struct NoiseOffset {
  glm::vec3 position{0.0f};         // along the camera's right, up and forward axes
  glm::vec3 rotationDegrees{0.0f};  // Euler angles applied after the camera's rotation
};

class CameraNoise final : public ComponentBase<CameraNoise> {
 public:
  NoiseProfile profile = NoiseProfile::Shake();
  float amplitudeGain = 0.0f;
  float frequencyGain = 1.0f;
  uint32_t seed = 0;  // picks the phases of the waves

  // Moves the noise clock by `seconds` × frequencyGain.
  void Advance(float seconds) { m_time += static_cast<double>(seconds) * frequencyGain; }
  double noiseTime() const { return m_time; }
  void SetNoiseTime(double time) { m_time = time; }

  // The offset at the current clock.
  NoiseOffset Current() const { return SampleAt(m_time); }
  // The offset at noise time `time`, with the current gain and profile.
  NoiseOffset SampleAt(double time) const;

 private:
  double m_time = 0.0;
};

}  // namespace engine
