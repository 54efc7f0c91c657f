// The committed game sounds (content/sounds/, made by tools/sound_synth): they load, ship at the
// device rate (nothing is converted when the game plays them), are the expected shape, do not
// clip, carry no DC offset, start and end without a click, and the loops join seamlessly; the
// music is streamed.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

struct Expected {
  const char* name;  // file name in content/sounds
  int channels;
  double minSeconds, maxSeconds;
  bool loops;
};

constexpr Expected kSounds[] = {
    {"explosion.wav", 1, 1.5, 3.0, false},  {"fuse.wav", 1, 0.5, 2.0, true},
    {"click.wav", 1, 0.03, 0.15, false},    {"coin.wav", 1, 0.3, 1.0, false},
    {"cash_in.wav", 1, 0.5, 1.5, false},    {"swoosh_open.wav", 1, 0.2, 0.6, false},
    {"swoosh_close.wav", 1, 0.2, 0.6, false}, {"claim.wav", 1, 0.4, 1.2, false},
    {"success.wav", 1, 1.0, 3.0, false},    {"failure.wav", 1, 1.0, 3.0, false},
    {"footstep.wav", 1, 0.05, 0.3, false},  {"splash.wav", 1, 0.5, 1.5, false},
    {"music_loop.ogg", 2, 8.0, 16.0, true},
};

constexpr int kDeviceRate = 48000;  // engine::AudioEngineSettings' default

TEST(GameSounds, EverySoundIsCleanAndTheLoopsAreSeamless) {
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    const auto load = engine::AudioClip::Load(std::string(TD_CONTENT_DIR) + "/sounds/" + e.name);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.clip->frequency(), kDeviceRate);
    EXPECT_EQ(engine::AudioClip::AtRate(load.clip, kDeviceRate), load.clip) << "played as it is";
    EXPECT_EQ(load.clip->streamed(), std::string_view(e.name).ends_with(".ogg"));
    const auto decoded = engine::AudioClip::Decoded(load.clip);
    const engine::AudioClip& clip = *decoded;
    EXPECT_EQ(clip.samples(), load.clip->samples()) << "the stream decodes to the length its header gives";
    EXPECT_EQ(clip.channels(), e.channels);
    EXPECT_GE(clip.length(), e.minSeconds);
    EXPECT_LE(clip.length(), e.maxSeconds);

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

}  // namespace
