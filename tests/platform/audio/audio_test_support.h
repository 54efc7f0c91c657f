// Helpers for the audio tests: a null-device engine, clips made in code, and rendering.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace audio_test {

constexpr int kRate = 48000;

// A mono clip whose every sample is `value`: the rendered output is then exactly the gain.
inline std::shared_ptr<const engine::AudioClip> ConstantClip(int64_t frames, float value = 1.0f, int rate = kRate) {
  return engine::AudioClip::FromSamples("constant", 1, rate, std::vector<float>(static_cast<size_t>(frames), value));
}

// A mono clip whose sample i is i / frames: the output tells the playback position.
inline std::shared_ptr<const engine::AudioClip> RampClip(int64_t frames, int rate = kRate) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
  return engine::AudioClip::FromSamples("ramp", 1, rate, std::move(samples));
}

inline std::vector<float> Sine(int frames, double hz, int rate, float amplitude = 0.5f) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
  }
  return samples;
}

struct Stereo {
  std::vector<float> left, right;
  float PeakLeft() const { return Peak(left); }
  float PeakRight() const { return Peak(right); }
  static float Peak(const std::vector<float>& v) {
    float peak = 0.0f;
    for (float x : v) peak = std::max(peak, std::abs(x));
    return peak;
  }
};

// Engine on the null device that tests listen to through Render.
class NullEngineTest : public ::testing::Test {
 protected:
  Stereo Render(int frames) {
    std::vector<float> interleaved(static_cast<size_t>(2 * frames));
    EXPECT_TRUE(audio.Render(interleaved.data(), frames));
    Stereo out;
    for (int i = 0; i < frames; ++i) {
      out.left.push_back(interleaved[static_cast<size_t>(2 * i)]);
      out.right.push_back(interleaved[static_cast<size_t>(2 * i + 1)]);
    }
    return out;
  }

  engine::AudioEngine audio{{.device = engine::AudioEngineSettings::Device::Null, .sampleRate = kRate}};
};

}  // namespace audio_test
