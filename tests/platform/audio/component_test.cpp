// AudioSource and AudioListener on scene nodes, with the engine in the Runtime's frame loop.
#include "audio_test_support.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/runtime.h"

#include <gtest/gtest.h>

namespace {

using audio_test::ConstantClip;
using engine::AudioListener;
using engine::AudioSource;

// Plays AudioSource components on scene nodes through a null-device engine attached to a Runtime,
// so that frames drive both the scene and the audio. Tests either run frames and ask a source
// whether it still plays, or render samples and compare them with the expected gain, which
// constant clips of value 1 show directly. Positions changed on nodes reach the engine when Play
// is called or a frame runs, so a test has to do one of these before it renders.
class AudioComponents : public audio_test::NullEngineTest {
 protected:
  // The engine belongs to the base class, so it is built before the runtime and destroyed after
  // it.
  AudioComponents() { audio.AttachTo(runtime); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.RunFrame(1.0f / 60.0f);
  }

  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadEmptyScene("Audio");
};

TEST_F(AudioComponents, PlaybackEndsWithTheFrameLoopEvenWhenGameTimeIsFrozen) {
  auto* source = scene.CreateNode("speaker")->AddComponent<AudioSource>();
  source->SetClip(ConstantClip(audio_test::kRate / 2));  // half a second
  source->Play();
  runtime.time().timeScale = 0.0f;  // as while an advertisement shows: audio runs on real time
  // 20 frames are 0.33 s, short of the clip's 0.5 s; the 15 that follow make 0.58 s, past its end.
  Frames(20);
  EXPECT_TRUE(source->isPlaying());
  Frames(15);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioComponents, PlaysOnlyWhileActiveAndStopsWhenDeactivated) {
  auto* node = scene.CreateNode("pooled");
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(ConstantClip(audio_test::kRate));
  node->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "an inactive source refuses to play";

  node->SetActive(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  node->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  // Deactivating rewinds the source as well, so it is a stop and not a pause.
  EXPECT_EQ(source->timeSamples(), 0);
}

TEST_F(AudioComponents, PlayOnAwakeStartsOnEnable) {
  auto* node = scene.CreateNode("music");
  // Switched off before the component is added, so the clip and the flag are set by the time the
  // node is enabled.
  node->SetActive(false);
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(ConstantClip(audio_test::kRate));
  source->playOnAwake = true;
  node->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioComponents, SourceFollowsItsNodeAndTheListenerItsNode) {
  auto* ears = scene.CreateNode("ears");
  ears->AddComponent<AudioListener>();
  auto* node = scene.CreateNode("bomb");
  node->SetPosition({4, 0, 0});
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(ConstantClip(audio_test::kRate));
  source->SetLoop(true);
  source->SetSpatialBlend(1.0f);
  source->SetRolloffMode(engine::AudioRolloffMode::Linear);
  source->SetMinDistance(1.0f);
  source->SetMaxDistance(9.0f);
  source->Play();
  EXPECT_EQ(source->position(), glm::vec3(4, 0, 0)) << "Play takes the node's position";

  auto out = Render(32);
  // Linear roll-off from 1 to 9 metres at a distance of 4: (9 - 4) / (9 - 1) = 0.625, all of it on
  // the right because the node lies along +x.
  EXPECT_NEAR(out.right[31], 0.625f, 1e-5f);  // 3 of 8 metres into the roll-off
  EXPECT_NEAR(out.left[31], 0.0f, 1e-6f);

  node->SetPosition({0, 0, 5});
  ears->SetPosition({0, 0, 2});
  Frames(1);
  // This block is dropped, which gives the gains 32 samples to settle after the move. The distance
  // is now 3, so (9 - 3) / 8 = 0.75, equal on both sides because the offset is along z only.
  Render(32);
  out = Render(32);
  EXPECT_NEAR(out.left[31], 0.75f, 1e-5f);
  EXPECT_NEAR(out.right[31], 0.75f, 1e-5f);
}

TEST_F(AudioComponents, TemplateCopiesSettingsNotPlayback) {
  auto* node = scene.CreateNode("template");
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(ConstantClip(audio_test::kRate));
  source->SetVolume(0.4f);
  source->SetPitch(1.5f);
  source->SetOutputAudioMixerGroup(&audio.mixer().ui());
  // The template is playing while it is copied, so the silent copy shows that playback state stays
  // behind.
  source->Play();
  engine::Node* copy = scene.Instantiate(*node);
  auto* copied = copy->GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->volume(), 0.4f);
  EXPECT_EQ(copied->pitch(), 1.5f);
  EXPECT_EQ(copied->outputAudioMixerGroup(), &audio.mixer().ui());
  EXPECT_FALSE(copied->isPlaying());
  copied->Play();
  source->Stop();
  EXPECT_TRUE(copied->isPlaying()) << "the copy is a source of its own";
}

}  // namespace
