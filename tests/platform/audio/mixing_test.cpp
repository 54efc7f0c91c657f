// Mixing math, heard through the null device's deterministic render.
#include "audio_test_support.h"

#include "platform/audio/audio_emitter.h"
#include "platform/audio/decibel.h"

#include <gtest/gtest.h>

namespace {

using audio_test::ConstantClip;
using audio_test::RampClip;
using engine::AudioEmitter;

// Render returns the samples and also moves playback on by the same number of frames, so these
// tests need no Update.
class Mixing : public audio_test::NullEngineTest {};

TEST_F(Mixing, GainIsVolumeTimesTheGroupChain) {
  // A level in dB becomes a gain of 10^(dB/20): -6 dB is 0.501187 and +6 dB is 1.995262. The boost
  // case starts from volume 0.25 so that its result, about 0.499, stays clear of the clamp at full
  // scale.
  struct Case {
    const char* what;
    float volume;
    float masterDb;
    float sfxDb;
    bool routed;
    float expected;
  } cases[] = {
      {"unity", 1.0f, 0.0f, 0.0f, true, 1.0f},
      {"volume 0.5 in a group at -6 dB", 0.5f, 0.0f, -6.0f, true, 0.5f * 0.501187f},
      {"master multiplies its children", 0.5f, -6.0f, -6.0f, true, 0.5f * 0.501187f * 0.501187f},
      {"-80 dB is silence", 1.0f, 0.0f, -80.0f, true, 0.0f},
      {"master at -80 silences every child", 1.0f, -80.0f, 0.0f, true, 0.0f},
      {"+6 dB boosts", 0.25f, 0.0f, 6.0f, true, 0.25f * 1.995262f},
      {"no group bypasses the mixer", 0.5f, -80.0f, -80.0f, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mixer lives as long as the fixture, so both levels are set in each round or the previous
    // case would leak into this one.
    ASSERT_TRUE(audio.mixer().SetFloat("MasterVolume", c.masterDb));
    ASSERT_TRUE(audio.mixer().SetFloat("SfxVolume", c.sfxDb));
    AudioEmitter source(&audio);
    source.SetClip(ConstantClip(1000));
    source.SetVolume(c.volume);
    source.SetOutputAudioMixerGroup(c.routed ? &audio.mixer().sfx() : nullptr);
    source.Play();
    const auto out = Render(256);
    // The first and last frames must agree: a newly started source begins at its full gain instead
    // of ramping up to it.
    EXPECT_NEAR(out.left[0], c.expected, 1e-5f);
    EXPECT_NEAR(out.left[255], c.expected, 1e-5f);
    EXPECT_NEAR(out.right[128], c.expected, 1e-5f);
  }
}

TEST_F(Mixing, PanIsABalance) {
  // Panning only turns down the side it moves away from; the other keeps its full level. Pan 0.25
  // gives left 0.8 * (1 - 0.25) = 0.6 and right 0.8, and the centre leaves both at 0.8.
  struct Case {
    float pan;
    float left;
    float right;
  } cases[] = {
      {-1.0f, 0.8f, 0.0f},
      {-0.5f, 0.8f, 0.4f},
      {0.0f, 0.8f, 0.8f},
      {0.25f, 0.6f, 0.8f},
      {1.0f, 0.0f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan);
    AudioEmitter source(&audio);
    source.SetClip(ConstantClip(1000));
    source.SetVolume(0.8f);
    source.SetPanStereo(c.pan);
    source.Play();
    const auto out = Render(64);
    EXPECT_NEAR(out.left[10], c.left, 1e-6f);
    EXPECT_NEAR(out.right[10], c.right, 1e-6f);
  }
}

TEST_F(Mixing, StereoClipKeepsItsChannels) {
  AudioEmitter source(&audio);
  // Three interleaved frames of left 0.2 and right -0.4. Pan 0.5 halves the left to 0.1 and leaves
  // the right alone, with nothing of one channel moved into the other.
  source.SetClip(engine::AudioClip::FromSamples("stereo", 2, audio_test::kRate, {0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f}));
  source.SetPanStereo(0.5f);
  source.Play();
  const auto out = Render(3);
  EXPECT_NEAR(out.left[0], 0.1f, 1e-6f);
  EXPECT_NEAR(out.right[0], -0.4f, 1e-6f);
}

TEST_F(Mixing, LoopWrapsAndAOneOffClipEnds) {
  AudioEmitter looping(&audio);
  // Sample i of the ramp is i/100, so the value heard tells which clip frame was read.
  looping.SetClip(RampClip(100));
  looping.SetLoop(true);
  looping.Play();
  auto out = Render(250);
  // Frames on both sides of the two wraps at 100 and 200. A repeated or skipped frame at the seam
  // would shift the values after it.
  for (int i : {0, 99, 100, 101, 199, 200, 249}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(out.left[static_cast<size_t>(i)], static_cast<float>(i % 100) / 100.0f, 1e-6f);
  }
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_EQ(looping.timeSamples(), 50);

  // Playback stands at frame 50. With looping off, the next 50 frames finish the clip at 0.99, the
  // rest is silent, and the position returns to 0.
  looping.SetLoop(false);
  out = Render(100);
  EXPECT_NEAR(out.left[49], 0.99f, 1e-6f);
  EXPECT_EQ(out.left[50], 0.0f);
  EXPECT_FALSE(looping.isPlaying());
  EXPECT_EQ(looping.timeSamples(), 0);
}

TEST_F(Mixing, PitchTwoEndsTwiceAsFast) {
  // Device frames are clip frames * (device rate / clip rate) / pitch. The last case gives 4800 *
  // 2 / 2 = 4800.
  struct Case {
    float pitch;
    int clipRate;      // a clip at half the device rate lasts twice as many device frames
    int lastFrame;     // device frames until the clip has ended
  } cases[] = {
      {1.0f, audio_test::kRate, 4800},
      {2.0f, audio_test::kRate, 2400},
      {0.5f, audio_test::kRate, 9600},
      {1.0f, audio_test::kRate / 2, 9600},
      {2.0f, audio_test::kRate / 2, 4800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip at " << c.clipRate << " Hz");
    AudioEmitter source(&audio);
    source.SetClip(ConstantClip(4800, 1.0f, c.clipRate));
    source.SetPitch(c.pitch);
    source.Play();
    // Stops one frame short and then renders one more, which pins the end to the exact frame.
    auto out = Render(c.lastFrame - 1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(out.left.back(), 1.0f, 1e-6f);
    Render(1);
    EXPECT_FALSE(source.isPlaying());
  }
}

TEST_F(Mixing, PitchStepsThroughTheClip) {
  AudioEmitter source(&audio);
  source.SetClip(RampClip(1000));
  source.SetPitch(2.0f);
  source.Play();
  const auto out = Render(100);
  // At pitch 2, output frame 10 reads clip frame 20, whose value is 20/1000.
  EXPECT_NEAR(out.left[10], 0.020f, 1e-6f);
  EXPECT_NEAR(out.left[99], 0.198f, 1e-6f);
  source.SetPitch(1.5f);  // between frames the mixer interpolates
  // The first 100 frames moved the position to 200. At pitch 1.5 the next two reads are at 200 and
  // 201.5, and the second lies halfway between 0.201 and 0.202.
  const auto next = Render(2);
  EXPECT_NEAR(next.left[1], 0.2015f, 1e-5f);
}

TEST_F(Mixing, VolumeChangesRampOverOneBufferInsteadOfClicking) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(10000));
  source.Play();
  // Brings the source to its full gain first, so that the change below has a level to ramp down
  // from.
  Render(100);
  source.SetVolume(0.0f);
  const auto out = Render(100);
  // Over 100 frames, frame i has gain 1 - (i + 1)/100: 0.99 at the first, 0.5 at frame 49 and 0 at
  // the last.
  EXPECT_NEAR(out.left[0], 0.99f, 1e-5f);
  EXPECT_NEAR(out.left[49], 0.5f, 1e-5f);
  EXPECT_NEAR(out.left[99], 0.0f, 1e-6f);
  EXPECT_EQ(Render(10).PeakLeft(), 0.0f);
}

TEST_F(Mixing, PauseHoldsThePositionAndStopResetsIt) {
  AudioEmitter source(&audio);
  source.SetClip(RampClip(1000));
  source.Play();
  Render(300);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  EXPECT_EQ(Render(50).PeakLeft(), 0.0f);
  EXPECT_EQ(source.timeSamples(), 300);
  source.UnPause();
  // 0.3 is clip frame 300, so the 50 frames rendered during the pause consumed nothing.
  EXPECT_NEAR(Render(1).left[0], 0.3f, 1e-6f);
  source.Stop();
  EXPECT_EQ(source.timeSamples(), 0);
  EXPECT_EQ(Render(10).PeakLeft(), 0.0f);
  source.SetTime(0.5f * 1000 / audio_test::kRate);  // seek while stopped: the next Play starts there
  source.Play();
  EXPECT_NEAR(Render(1).left[0], 0.5f, 1e-6f);
  source.Play();  // playing again restarts
  EXPECT_NEAR(Render(1).left[0], 0.0f, 1e-6f);
}

TEST_F(Mixing, PlayDelayedWaitsThenPlays) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(1000));
  source.PlayDelayed(0.001f);  // 48 frames
  // A source counts as playing while it is still waiting out its delay.
  EXPECT_TRUE(source.isPlaying());
  const auto out = Render(100);
  // Frames 0 to 47 are the delay. Frame 48 is at full level at once, with no ramp in.
  EXPECT_EQ(out.left[47], 0.0f);
  EXPECT_EQ(out.left[48], 1.0f);
}

TEST_F(Mixing, OneShotsLayerOverTheClipWithTheirOwnScale) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(10000, 0.25f));
  source.SetVolume(0.5f);
  source.Play();
  source.PlayOneShot(ConstantClip(100, 1.0f), 0.5f);
  source.PlayOneShot(ConstantClip(50, 1.0f), 1.0f);
  const auto out = Render(200);
  // The source's volume scales the clip and the one-shots alike: 0.5 * 1.75 = 0.875, which stays
  // below the clamp. The 50-frame shot is gone by frame 60 and the 100-frame one by frame 150.
  EXPECT_NEAR(out.left[0], 0.5f * (0.25f + 0.5f + 1.0f), 1e-6f);
  EXPECT_NEAR(out.left[60], 0.5f * (0.25f + 0.5f), 1e-6f);
  EXPECT_NEAR(out.left[150], 0.5f * 0.25f, 1e-6f);

  source.Stop();
  source.PlayOneShot(ConstantClip(1000, 1.0f));
  EXPECT_FALSE(source.isPlaying()) << "one-shots do not count as the source playing";
  EXPECT_NEAR(Render(1).left[0], 0.5f, 1e-6f);
  source.Stop();
  EXPECT_EQ(Render(10).PeakLeft(), 0.0f) << "Stop ends one-shots too";
}

TEST_F(Mixing, MuteSilencesButPlaybackGoesOn) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(1000));
  source.SetMute(true);
  source.Play();
  EXPECT_EQ(Render(100).PeakLeft(), 0.0f);
  EXPECT_EQ(source.timeSamples(), 100);
  source.SetMute(false);
  // Checks the peak and not the first frame, so that the gain may ramp up from silence over this
  // buffer.
  EXPECT_GT(Render(100).PeakLeft(), 0.9f);
}

TEST_F(Mixing, OutputIsClampedToFullScale) {
  AudioEmitter a(&audio), b(&audio);
  for (AudioEmitter* s : {&a, &b}) {
    s->SetClip(ConstantClip(100, 0.75f));
    s->Play();
  }
  // 0.75 + 0.75 = 1.5 is cut to 1.0.
  EXPECT_EQ(Render(10).PeakLeft(), 1.0f);
}

TEST_F(Mixing, DistanceAttenuation) {
  // Logarithmic gain is min/distance, with the distance held between min and max: 2/8 = 0.25, and
  // 1/10 at distance 40. Linear gain is (max - distance)/(max - min), so (5 - 3)/4 = 0.5, and 0
  // beyond max. The blend mixes that gain with 1: half of 1 plus half of 0 is 0.5.
  struct Case {
    const char* what;
    engine::AudioRolloffMode mode;
    float blend;
    float minDistance;
    float maxDistance;
    float distance;
    float expected;
  } cases[] = {
      {"log: inside min distance", engine::AudioRolloffMode::Logarithmic, 1, 1, 500, 0.5f, 1.0f},
      {"log: twice min distance", engine::AudioRolloffMode::Logarithmic, 1, 1, 500, 2.0f, 0.5f},
      {"log: min 2, distance 8", engine::AudioRolloffMode::Logarithmic, 1, 2, 500, 8.0f, 0.25f},
      {"log: held at max distance", engine::AudioRolloffMode::Logarithmic, 1, 1, 10, 40.0f, 0.1f},
      {"linear: halfway", engine::AudioRolloffMode::Linear, 1, 1, 5, 3.0f, 0.5f},
      {"linear: beyond max", engine::AudioRolloffMode::Linear, 1, 1, 5, 6.0f, 0.0f},
      {"half 3-D blend", engine::AudioRolloffMode::Linear, 0.5f, 1, 5, 6.0f, 0.5f},
      {"2-D ignores distance", engine::AudioRolloffMode::Linear, 0, 1, 5, 100.0f, 1.0f},
  };
  audio.SetListener({0, 0, 0}, glm::quat(1, 0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioEmitter source(&audio);
    source.SetClip(ConstantClip(1000));
    source.SetSpatialBlend(c.blend);
    source.SetRolloffMode(c.mode);
    source.SetMinDistance(c.minDistance);
    source.SetMaxDistance(c.maxDistance);
    source.SetPosition({0, 0, c.distance});  // straight ahead: no panning
    source.Play();
    const auto out = Render(8);
    EXPECT_NEAR(out.left[4], c.expected, 1e-5f);
    EXPECT_NEAR(out.right[4], c.expected, 1e-5f);
  }
}

TEST_F(Mixing, ThreeDSourcesPanToTheListenersSide) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(10000));
  source.SetSpatialBlend(1.0f);
  source.SetPosition({0.5f, 0, 0});  // inside min distance: full gain
  source.Play();
  audio.SetListener({0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto out = Render(8);
  EXPECT_NEAR(out.left[7], 0.0f, 1e-6f);
  EXPECT_NEAR(out.right[7], 1.0f, 1e-6f);
  // Turned half around, the same source is on the listener's left.
  audio.SetListener({0, 0, 0}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  // Discarded: the gains ramp from the right side to the left over this buffer, and the next one
  // shows the settled levels.
  Render(8);
  out = Render(8);
  EXPECT_NEAR(out.left[7], 1.0f, 1e-5f);
  EXPECT_NEAR(out.right[7], 0.0f, 1e-5f);
}

}  // namespace
