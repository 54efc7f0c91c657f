// Streamed clips (Ogg Vorbis, decoded by each voice as it plays) sound exactly like the same clip
// decoded whole: through a loop point, after a seek, and with two voices at once. Clips at
// another rate than the device's are converted on a real device and keep their timing.
#include "audio_test_support.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_emitter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using engine::AudioClip;
using engine::AudioEmitter;

const std::string kMusic = std::string(TD_CONTENT_DIR) + "/sounds/music_loop.ogg";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Streaming : public audio_test::NullEngineTest {
 protected:
  void SetUp() override {
    auto load = AudioClip::Load(kMusic);
    ASSERT_TRUE(load) << load.error;
    streamed = load.clip;
    ASSERT_TRUE(streamed->streamed());
    decoded = AudioClip::Decoded(streamed);
    ASSERT_EQ(decoded->samples(), streamed->samples());
    ASSERT_EQ(decoded->channels(), 2);
  }

  // Renders `frames` frames of `clip` from frame `from` (looping), left channel only.
  std::vector<float> Play(const std::shared_ptr<const AudioClip>& clip, int64_t from, int frames) {
    AudioEmitter source(&audio);
    source.SetClip(clip);
    source.SetLoop(true);
    source.SetTimeSamples(from);
    source.Play();
    return Render(frames).left;
  }

  std::shared_ptr<const AudioClip> streamed, decoded;
};

TEST_F(Streaming, PlaysLikeTheWholeDecodedClipThroughTheLoopAndAfterASeek) {
  struct Case {
    const char* what;
    int64_t from;  // clip frame to start at
    int frames;    // device frames to compare
  } cases[] = {
      {"from the start, over several decoded stretches", 0, 20000},
      {"across the loop point", -3000, 9000},  // counted from the end
      {"after a seek into the middle", 333333, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t from = c.from < 0 ? streamed->samples() + c.from : c.from;
    const auto heard = Play(streamed, from, c.frames);
    const auto expected = Play(decoded, from, c.frames);
    float worst = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < heard.size(); ++i) {
      worst = std::max(worst, std::abs(heard[i] - expected[i]));
      peak = std::max(peak, std::abs(expected[i]));
    }
    EXPECT_GT(peak, 0.05f) << "the music is heard";
    EXPECT_LT(worst, 1e-6f);
  }
}

TEST_F(Streaming, TwoVoicesOfOneClipEachKeepTheirPlace) {
  AudioEmitter first(&audio), second(&audio);
  first.SetClip(streamed);
  second.SetClip(streamed);
  second.SetTimeSamples(100000);
  first.Play();
  second.Play();
  const auto both = Render(6000).left;
  first.Stop();
  second.Stop();
  const auto a = Play(decoded, 0, 6000);
  const auto b = Play(decoded, 100000, 6000);
  float worst = 0.0f;
  for (size_t i = 0; i < both.size(); ++i) worst = std::max(worst, std::abs(both[i] - std::clamp(a[i] + b[i], -1.0f, 1.0f)));
  EXPECT_LT(worst, 1e-5f);
}

TEST(StreamedClip, BadStreamsAreErrorsNamingTheFile) {
  auto bytes = ReadBytes(kMusic);
  ASSERT_GT(bytes.size(), 1000u);
  auto garbled = bytes;
  for (size_t i = 0; i < 200; ++i) garbled[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;
  } cases[] = {
      {"empty", {}, "not an Ogg Vorbis stream"},
      {"a WAV file named .ogg", ReadBytes(std::string(TD_CONTENT_DIR) + "/sounds/click.wav"), "not an Ogg Vorbis stream"},
      {"damaged headers", garbled, "Vorbis"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto load = AudioClip::ParseVorbis(std::move(c.bytes), "sounds/theme.ogg");
    EXPECT_FALSE(load);
    EXPECT_EQ(load.error.rfind("sounds/theme.ogg: ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(c.expected), std::string::npos) << load.error;
  }
}

// A real device mixes clips converted to its rate; positions still read in the clip's frames.
class RateConversion : public audio_test::NullEngineTest {
 protected:
  void SetUp() override { audio.core()->SetConvertsRates(true); }
};

TEST_F(RateConversion, AClipAtHalfTheRateIsConvertedOnFirstPlayAndKeepsItsTiming) {
  const auto clip = audio_test::ConstantClip(2400, 0.5f, audio_test::kRate / 2);  // 0.1 s
  AudioEmitter source(&audio);
  source.SetClip(clip);
  source.SetTimeSamples(1200);  // halfway, set before the first play
  source.Play();
  EXPECT_EQ(source.timeSamples(), 1200);
  EXPECT_NEAR(source.time(), 0.05f, 1e-6f);
  const auto out = Render(2000);
  EXPECT_NEAR(out.left[1000], 0.5f, 0.01f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(static_cast<double>(source.timeSamples()), 2200.0, 1.0) << "clip frames, not device frames";
  Render(800);
  EXPECT_FALSE(source.isPlaying()) << "ended after 0.05 s of device time";
  EXPECT_NE(AudioClip::AtRate(clip, audio_test::kRate), clip) << "the converted clip is kept for the next play";
}

}  // namespace
