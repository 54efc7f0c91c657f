// The committed game sounds (content/sounds/, made by tools/sound_synth): they load, are the
// expected shape, do not clip, carry no DC offset, start and end without a click, and the loops
// join seamlessly.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Expected {
  const char* name;
  int channels;
  double minSeconds, maxSeconds;
  bool loops;
};

constexpr Expected kSounds[] = {
    {"explosion", 1, 1.5, 3.0, false},  {"fuse", 1, 0.5, 2.0, true},
    {"click", 1, 0.03, 0.15, false},    {"coin", 1, 0.3, 1.0, false},
    {"cash_in", 1, 0.5, 1.5, false},    {"swoosh_open", 1, 0.2, 0.6, false},
    {"swoosh_close", 1, 0.2, 0.6, false}, {"claim", 1, 0.4, 1.2, false},
    {"success", 1, 1.0, 3.0, false},    {"failure", 1, 1.0, 3.0, false},
    {"footstep", 1, 0.05, 0.3, false},  {"splash", 1, 0.5, 1.5, false},
    {"music_loop", 2, 8.0, 16.0, true},
};

TEST(GameSounds, EverySoundIsCleanAndTheLoopsAreSeamless) {
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    const auto load = engine::AudioClip::LoadWav(std::string(TD_CONTENT_DIR) + "/sounds/" + e.name + ".wav", 0);
    ASSERT_TRUE(load) << load.error;
    const engine::AudioClip& clip = *load.clip;
    EXPECT_EQ(clip.channels(), e.channels);
    EXPECT_GE(clip.length(), e.minSeconds);
    EXPECT_LE(clip.length(), e.maxSeconds);
    if (e.channels == 1) {
      EXPECT_TRUE(clip.frequency() == 22050 || clip.frequency() == 44100) << clip.frequency();
    }

    const auto& data = clip.data();
    double peak = 0.0, sum = 0.0;
    for (float s : data) {
      peak = std::max(peak, static_cast<double>(std::abs(s)));
      sum += s;
    }
    EXPECT_LT(peak, 0.95) << "headroom, no clipping";
    EXPECT_GT(peak, 0.2) << "not near-silent";
    EXPECT_LT(std::abs(sum / static_cast<double>(data.size())), 1e-3) << "DC offset";

    const int ch = clip.channels();
    const int64_t frames = clip.samples();
    double largestStep = 0.0;
    for (int64_t i = 1; i < frames; ++i) {
      for (int c = 0; c < ch; ++c) largestStep = std::max(largestStep, static_cast<double>(std::abs(clip.Sample(i, c) - clip.Sample(i - 1, c))));
    }
    if (e.loops) {
      for (int c = 0; c < ch; ++c) {
        EXPECT_LT(std::abs(clip.Sample(0, c) - clip.Sample(frames - 1, c)), 0.5 * largestStep) << "jump at the loop point";
      }
    } else {
      EXPECT_LT(std::abs(clip.Sample(0, 0)), 0.02) << "starts without a click";
      const int64_t tail = clip.frequency() / 200;  // the last 5 ms
      for (int64_t i = frames - tail; i < frames; ++i) ASSERT_LT(std::abs(clip.Sample(i, 0)), 0.01) << "ends in silence";
    }
  }
}

TEST(GameSounds, ResamplingToTheDeviceRateKeepsTheLength) {
  const std::string path = std::string(TD_CONTENT_DIR) + "/sounds/music_loop.wav";
  const auto native = engine::AudioClip::LoadWav(path, 0);
  const auto device = engine::AudioClip::LoadWav(path, 48000);
  ASSERT_TRUE(native) << native.error;
  ASSERT_TRUE(device) << device.error;
  EXPECT_EQ(device.clip->frequency(), 48000);
  EXPECT_NEAR(device.clip->length(), native.clip->length(), 1.0 / 48000);
}

}  // namespace
