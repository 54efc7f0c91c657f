// The null device and the per-frame work: playback advancing with the clock, fades, devices.
#include "audio_test_support.h"

#include "platform/audio/audio_emitter.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/decibel.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

using audio_test::ConstantClip;
using engine::AudioEmitter;
using engine::AudioEngine;
using engine::AudioEngineSettings;

// Tests here move time by hand through audio.Update with chosen steps, so none of them waits for a
// real second to pass.
class NullDevice : public audio_test::NullEngineTest {
 protected:
  // Frames of `seconds` at 60 frames per second.
  void Run(float seconds) {
    // Rounding to the nearest frame keeps a product that lands just under a whole number from
    // losing an update: 0.4 s gives 24 updates of 1/60 s.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) audio.Update(1.0f / 60.0f);
  }
};

TEST_F(NullDevice, PlaybackFollowsTheClock) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(audio_test::kRate));  // one second
  source.Play();
  Run(0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-3f);
  // 0.9 s in total, still inside the one-second clip.
  Run(0.4f);
  EXPECT_TRUE(source.isPlaying());
  // 1.1 s in total passes the end. A source that runs out goes back to position 0, which is why
  // the last check is exact.
  Run(0.2f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(NullDevice, PitchLoopsPausesAndDelaysFollowTheClockToo) {
  AudioEmitter fast(&audio), looping(&audio), paused(&audio), delayed(&audio);
  for (AudioEmitter* s : {&fast, &looping, &paused, &delayed}) s->SetClip(ConstantClip(audio_test::kRate));
  fast.SetPitch(2.0f);
  looping.SetLoop(true);
  // The delayed source is left out because PlayDelayed starts it. The paused one is started and
  // then paused before the first update, so its position must still be 0 at the end.
  for (AudioEmitter* s : {&fast, &looping, &paused}) s->Play();
  delayed.PlayDelayed(1.0f);
  paused.Pause();
  Run(0.6f);
  EXPECT_FALSE(fast.isPlaying()) << "pitch 2 ends a one-second clip after half a second";
  // 1.5 s in total: the looping source has wrapped once and stands at 1.5 - 1.0 = 0.5 s, while the
  // delayed one has waited 1.0 s and played 0.5 s.
  Run(0.9f);
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_NEAR(looping.time(), 0.5f, 1e-3f);
  EXPECT_TRUE(paused.isPaused());
  EXPECT_EQ(paused.timeSamples(), 0);
  EXPECT_TRUE(delayed.isPlaying());
  EXPECT_NEAR(delayed.time(), 0.5f, 1e-3f);
}

TEST_F(NullDevice, OneShotsEndWithTheClock) {
  AudioEmitter source(&audio);
  // A tenth of a second of sound, so the 0.2 s that follow outlast it.
  source.PlayOneShot(ConstantClip(audio_test::kRate / 10));
  Run(0.2f);
  // Heard through Render: nothing left of the one-shot.
  EXPECT_EQ(Render(16).PeakLeft(), 0.0f);
}

TEST_F(NullDevice, SourceFadeReachesItsTargetAndReportsOnce) {
  AudioEmitter source(&audio);
  source.SetClip(ConstantClip(audio_test::kRate));
  source.SetVolume(0.8f);
  int completions = 0;
  source.FadeVolume(0.2f, 1.0f, [&] { ++completions; });
  EXPECT_TRUE(source.isFading());
  // Half of the one-second fade: 0.8 + (0.2 - 0.8) * 0.5 = 0.5.
  for (int i = 0; i < 5; ++i) audio.Update(0.1f);
  EXPECT_NEAR(source.volume(), 0.5f, 1e-5f);
  // Six steps rather than five, because ten additions of 0.1f need not sum to exactly one second.
  // Once past the end, the volume must be the target itself and not a value near it.
  for (int i = 0; i < 6; ++i) audio.Update(0.1f);
  EXPECT_EQ(source.volume(), 0.2f);
  EXPECT_FALSE(source.isFading());
  EXPECT_EQ(completions, 1);
  // The fade is over, so a further update must not call back a second time.
  audio.Update(0.1f);
  EXPECT_EQ(completions, 1);
}

TEST_F(NullDevice, SettingTheVolumeCancelsAFade) {
  AudioEmitter source(&audio);
  bool completed = false;
  source.FadeVolume(0.0f, 1.0f, [&] { completed = true; });
  audio.Update(0.25f);
  source.SetVolume(0.9f);
  // This step goes well past the fade's one second. A fade that survived SetVolume would have
  // pulled the volume to 0 and called back by now.
  audio.Update(2.0f);
  EXPECT_EQ(source.volume(), 0.9f);
  EXPECT_FALSE(completed);
}

TEST_F(NullDevice, FadeCallbackMayStartAnotherSound) {
  AudioEmitter first(&audio), second(&audio);
  second.SetClip(ConstantClip(audio_test::kRate));
  first.FadeVolume(0.0f, 0.1f, [&] { second.Play(); });  // would deadlock if called under the lock
  // A single step longer than the 0.1 s fade ends it, and the callback has run by the time Update
  // returns.
  audio.Update(0.2f);
  EXPECT_TRUE(second.isPlaying());
}

TEST_F(NullDevice, GroupFadeReachesItsTargetInDecibels) {
  auto& mixer = audio.mixer();
  // Halfway from gain 1 to silence is amplitude 0.5, about -6.02 dB. A fade that was linear in
  // decibels would read -40 dB there.
  ASSERT_TRUE(mixer.FadeFloat("MusicVolume", -80.0f, 2.0f));
  audio.Update(1.0f);
  float db = 0.0f;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
  EXPECT_NEAR(db, engine::LinearToDecibels(0.5f), 1e-3f) << "fades are linear in amplitude";
  audio.Update(1.5f);
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, -80.0f);
  EXPECT_FALSE(mixer.music().isFading());

  AudioEmitter music(&audio);
  music.SetClip(ConstantClip(1000));
  music.SetLoop(true);  // Update moves playback on too
  music.SetOutputAudioMixerGroup(&mixer.music());
  music.Play();
  EXPECT_EQ(Render(64).PeakLeft(), 0.0f);
  mixer.music().FadeVolumeDecibels(0.0f, 0.5f);
  audio.Update(0.5f);
  // The last frame of the buffer is read because a gain change is ramped over the buffer that
  // follows it, and the previous render ended in silence.
  EXPECT_NEAR(Render(64).left[63], 1.0f, 1e-6f);
}

TEST(AudioMixer, ExposedParametersAndGroups) {
  engine::AudioMixer mixer;
  std::vector<std::string> expected = {"MasterVolume", "MusicVolume", "SfxVolume", "UIVolume"};
  EXPECT_EQ(mixer.exposedParameters(), expected);
  for (const char* name : {"Music", "Sfx", "UI"}) {
    SCOPED_TRACE(name);
    // An assertion and not an expectation, since the next line dereferences the result.
    ASSERT_NE(mixer.FindGroup(name), nullptr);
    EXPECT_EQ(mixer.FindGroup(name)->parent(), &mixer.master());
  }
  EXPECT_EQ(mixer.FindGroup("Voice"), nullptr);

  // A marker value: a failed GetFloat must leave the caller's variable as it was.
  float db = 123.0f;
  EXPECT_FALSE(mixer.SetFloat("VoiceVolume", -3.0f));
  EXPECT_FALSE(mixer.GetFloat("VoiceVolume", db));
  EXPECT_EQ(db, 123.0f);

  // Values outside -80 to 20 dB are clamped when set and read back as the limit, so 35 reads as
  // 20.
  struct Case {
    float set;
    float read;
  } cases[] = {{-6.0f, -6.0f}, {-200.0f, -80.0f}, {35.0f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    ASSERT_TRUE(mixer.SetFloat("UIVolume", c.set));
    ASSERT_TRUE(mixer.GetFloat("UIVolume", db));
    EXPECT_EQ(db, c.read);
  }
  mixer.SetFloat("MasterVolume", -20.0f);
  mixer.SetFloat("UIVolume", -6.0f);
  // -20 dB is a gain of 0.1 and -6 dB is 0.501187. The group's effective gain includes its parent,
  // giving about 0.0501.
  EXPECT_NEAR(mixer.ui().effectiveGain(), 0.1f * 0.501187f, 1e-6f);
}

TEST(AudioDevice, DummyDriverGivesTheNullDevice) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards `previous`
  // only tells whether the variable was set at all.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioEngine audio;  // Automatic
    EXPECT_TRUE(audio.isNullDevice());
    EXPECT_EQ(audio.deviceName(), "null");
    EXPECT_EQ(AudioEngine::Current(), &audio);
    // Still a working engine: playback ends with the clock.
    AudioEmitter source;
    // 4800 frames last 0.1 s, so the source still plays after 0.05 s and has ended after 0.11 s.
    source.SetClip(ConstantClip(4800));
    source.Play();
    audio.Update(0.05f);
    EXPECT_TRUE(source.isPlaying());
    audio.Update(0.06f);
    EXPECT_FALSE(source.isPlaying());
  }
  EXPECT_EQ(AudioEngine::Current(), nullptr);
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, SourcesOutliveTheEngineSafely) {
  // Held by pointer so that the engine can be destroyed while the source is still in scope.
  auto audio = std::make_unique<AudioEngine>(AudioEngineSettings{.device = AudioEngineSettings::Device::Null});
  AudioEmitter source;
  source.SetClip(ConstantClip(100));
  source.Play();
  audio.reset();
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioDevice, WithoutAnEngineSourcesKeepSettingsAndPlayNothing) {
  // An engine left over from elsewhere would give the source something to play on and void the
  // checks below.
  ASSERT_EQ(AudioEngine::Current(), nullptr);
  AudioEmitter source;
  source.SetClip(ConstantClip(100));
  source.SetVolume(0.3f);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.volume(), 0.3f);
  // Bound once an engine runs.
  AudioEngine audio({.device = AudioEngineSettings::Device::Null});
  // The source was built before this engine, so it is not tied to what was running at its
  // construction. It is also destroyed after the engine, being declared first.
  source.Play();
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace

namespace {

// SDL's "disk" driver writes the mix to a file in real time from its own thread: the real-device
// path (callback, lock, format) without a sound card.
TEST(AudioDevice, SdlDeviceMixesOnItsOwnThread) {
  // One file per process: two test runs on one machine must not mix into each other's file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("td_audio_disk_driver." + std::to_string(getpid()) + ".raw")).string();
  // A file left by an earlier process with the same id could otherwise satisfy the search for
  // samples at the end.
  std::filesystem::remove(file);
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    AudioEngine audio({.sampleRate = 48000, .bufferFrames = 256});
    if (audio.isNullDevice()) {
      GTEST_SKIP() << "SDL has no disk audio driver here";
    } else {
      EXPECT_EQ(audio.deviceName(), "disk");
      float out[4];
      EXPECT_FALSE(audio.Render(out, 2)) << "a real device does its own mixing";
      AudioEmitter source;
      source.SetClip(ConstantClip(4800, 0.5f));  // 0.1 s
      source.Play();
      EXPECT_TRUE(source.isPlaying());
      // Polls for up to 200 * 5 ms = 1 s, ten times the clip's length, and leaves as soon as
      // playback ends.
      for (int i = 0; i < 200 && source.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_FALSE(source.isPlaying()) << "the device thread moved playback on";
    }
  }
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  // Read only after the block above has destroyed the engine, so that the device is no longer
  // writing.
  std::ifstream raw(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  // The division drops an incomplete sample at the end of the file, and the copy below takes whole
  // floats only.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  std::filesystem::remove(file);
  // An exact comparison works because 0.5 has an exact float form and the source plays at its
  // default volume. One match is enough, so silence around the clip does not matter.
  EXPECT_NE(std::find(samples.begin(), samples.end(), 0.5f), samples.end()) << "the clip reached the device";
}

}  // namespace
