// Boot wiring and the small audio components: the audio services built from the real sound table,
// the gameplay's game-music connection points, the click sounds, and the audio listener.
#include "audio_fixture.h"

#include "audio/audio_listener.h"
#include "audio/audio_services.h"
#include "audio/ui_sounds.h"
#include "config/game_config.h"
#include "audio/feedback.h"

#include <glm/gtc/quaternion.hpp>

using namespace audio_test;
using namespace Tolvek;
using LogLevel = engine::log::Level;

namespace {

// Builds the audio services and small components in the headless world and checks what they leave
// behind in scenes, sources, mixer groups and the log. Some tests let CreateAudioServices make the
// manager from a sound table, others use the fixture's CreateManager with sounds made in code, and
// the rest need no manager. Fades and the rotation constraint move on only when frames run, while
// callbacks without a fade, reparenting and clicks are checked straight after the call. Feedback
// and GameConfig are class-wide, so they are reset after each test.
class AudioServicesTest : public AudioWorld {
 protected:
  // Runs before the base destructor, while the driver and the audio engine are still alive. A
  // configuration left ready would also make the rotation test fail, as it expects the constraint
  // to be off at first.
  ~AudioServicesTest() override {
    Feedback::Reset();
    GameConfig::ResetClassWideState();
  }

  // The source sits on a node of its own, outside the manager's pool. It loops so that it does not
  // stop by itself when the 2 s clip ends.
  engine::AudioSource* LoopingSource(float volume) {
    auto* source = driver.runtime().activeScene()->CreateNode("Music")->AddComponent<engine::AudioSource>();
    source->SetClip(Clip("theme", 2.0f));
    source->SetLoop(true);
    source->SetVolume(volume);
    source->Play();
    return source;
  }
};

TEST_F(AudioServicesTest, TheServicesComeFromTheSoundTable) {
  // The fixture's own manager pointer stays null here, so the Play helper, which goes through it,
  // cannot be used in this test.
  AudioServices services = CreateAudioServices(driver.runtime(), audio);
  ASSERT_NE(services.soundManager, nullptr);
  ASSERT_NE(services.uiSounds, nullptr);
  EXPECT_TRUE(services.libraryError.empty());
  EXPECT_EQ(services.soundManager->node().scene(), &driver.runtime().persistentScene());
  EXPECT_EQ(services.soundManager->pool().size(), 10u);
  // The fixture cleared the keys beforehand, so a key that is set was filled in by
  // CreateAudioServices.
  for (const auto& key : SoundKeys::All()) EXPECT_NE(*key.key, nullptr) << key.name;
  EXPECT_FALSE(log.Has(LogLevel::Error, {})) << log.All();
  EXPECT_FALSE(log.Has(LogLevel::Warning, {})) << log.All();

  engine::AudioSource* click = services.uiSounds->m_clickSource.get();
  ASSERT_NE(click, nullptr);
  ASSERT_NE(click->clip(), nullptr);
  EXPECT_EQ(click->clip()->name(), "click");
  EXPECT_EQ(click->clip()->frequency(), kRate) << "clips are resampled to the device rate";
  EXPECT_EQ(click->outputAudioMixerGroup(), &audio.mixer().ui());
  UISounds::PlayClickSound();
  EXPECT_TRUE(click->isPlaying());

  engine::AudioSource* coin = services.soundManager->PlaySound(SoundKeys::UI::Collect.get());
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->outputAudioMixerGroup(), &audio.mixer().ui());
  engine::AudioSource* music = services.soundManager->PlaySound(services.soundManager->FindKey(SoundNames::GameTheme).get());
  ASSERT_NE(music, nullptr);
  // The loop flag and the music track come from the GameTheme record in the table; the call passes
  // neither.
  EXPECT_TRUE(music->loop());
  EXPECT_EQ(music->outputAudioMixerGroup(), &audio.mixer().music());

  // Asking again gives the live manager.
  EXPECT_EQ(CreateAudioServices(driver.runtime(), audio).soundManager, services.soundManager);
}

TEST_F(AudioServicesTest, AnUnreadableSoundTableLeavesAManagerWithoutSounds) {
  AudioServicesOptions options;
  options.soundTable = temp.path() / "missing.json";
  AudioServices services = CreateAudioServices(driver.runtime(), audio, options);
  ASSERT_NE(services.soundManager, nullptr);
  EXPECT_NE(services.libraryError.find("missing.json"), std::string::npos) << services.libraryError;
  EXPECT_TRUE(log.Has(LogLevel::Error, {"Sound table not loaded", "missing.json"})) << log.All();
  EXPECT_EQ(SoundKeys::UI::ClickBtn, nullptr);
  UISounds::PlayClickSound();  // no clip: nothing, and no crash
  // The source exists even when there is no clip for it, so it can be read without a null check.
  EXPECT_FALSE(services.uiSounds->m_clickSource->isPlaying());
}

TEST_F(AudioServicesTest, TheGameMusicFadesOutThroughTheSoundManager) {
  manager = CreateManager();
  ConnectHapticSettings();
  Feedback& feedback = Feedback::Get();
  engine::AudioSource* music = LoopingSource(0.8f);

  int done = 0;
  feedback.fadeOutMusic(music, 0.5f, [&] { ++done; });
  RunSeconds(0.25f);
  // Halfway through, a straight fade from 0.8 would stand at 0.4. The wide bounds leave room for
  // an eased curve.
  EXPECT_GT(music->volume(), 0.1f);
  EXPECT_LT(music->volume(), 0.7f);
  EXPECT_EQ(done, 0);
  // 0.65 s in all, past the 0.5 s fade, so the volume must have reached 0 and the callback must
  // have run exactly once.
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(done, 1);

  // Playing the theme again stops a running fade where it is.
  music->SetVolume(0.8f);
  feedback.fadeOutMusic(music, 1.0f, [&] { ++done; });
  RunSeconds(0.3f);
  feedback.stopMusicFade(music);
  const float held = music->volume();
  // With the 0.3 s before the stop this makes 1.3 s, longer than the whole fade. A fade still
  // running would have changed the volume and raised done to 2.
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(music->volume(), held);
  EXPECT_EQ(done, 1);

  // No music source: the waiting screen goes on at once.
  feedback.fadeOutMusic(nullptr, 1.0f, [&] { ++done; });
  EXPECT_EQ(done, 2);
  feedback.stopMusicFade(nullptr);
}

TEST_F(AudioServicesTest, WithoutASoundManagerTheMusicFadeCompletesAtOnce) {
  ConnectHapticSettings();
  engine::AudioSource* music = LoopingSource(0.8f);
  bool done = false;
  // No frame runs before the check, so the callback must be called inside fadeOutMusic itself.
  // Otherwise a caller waiting for the end of the fade would be left hanging.
  Feedback::Get().fadeOutMusic(music, 1.0f, [&] { done = true; });
  EXPECT_TRUE(done);
}

TEST_F(AudioServicesTest, OnlyOneClickSoundComponentLives) {
  auto* first = driver.runtime().activeScene()->CreateNode("A")->AddComponent<UISounds>();
  // The two sit on different nodes, so the limit holds across the scene and not just per node. The
  // first one stays and the newcomer is destroyed.
  auto* second = driver.runtime().activeScene()->CreateNode("B")->AddComponent<UISounds>();
  EXPECT_EQ(UISounds::instance(), first);
  EXPECT_TRUE(second->IsDestroyed());
}

TEST_F(AudioServicesTest, ReleasingTheClickSliderPlaysTheClickAndTellsItsListeners) {
  // Must come before CreateManager, which copies the clips collected so far into the manager. A
  // clip added later would not be registered there.
  AddSound("ClickBtn", SoundManagerTracks::UI, 0.2f);
  manager = CreateManager();
  auto* slider = driver.runtime().activeScene()->CreateNode("Slider")->AddComponent<ClickSoundSlider>();
  int released = 0;
  slider->onPointerUpAction.AddListener([&] { ++released; });
  engine::ui::PointerEventData event;
  slider->OnPointerDown(event);
  ASSERT_TRUE(slider->isPointerDown());
  slider->OnPointerUp(event);
  EXPECT_FALSE(slider->isPointerDown()) << "the slider's own handling ran";
  EXPECT_EQ(released, 1);
  // This test creates no UISounds component, so the click has to show up among the manager's own
  // sounds.
  ASSERT_EQ(manager->sounds().size(), 1u);
  EXPECT_EQ(manager->sounds()[0].Source->clip(), clips["test/ClickBtn"]);
  EXPECT_EQ(manager->sounds()[0].Track, SoundManagerTracks::UI);
}

TEST_F(AudioServicesTest, TheListenerMovesUnderItsTarget) {
  engine::Scene& scene = *driver.runtime().activeScene();
  engine::Node* home = scene.CreateNode("Home");
  home->SetPosition({1.0f, 2.0f, 3.0f});
  engine::Node* car = scene.CreateNode("Car");
  car->SetPosition({-5.0f, 0.0f, 0.0f});
  engine::Node* listener = scene.CreateNode("Listener");
  listener->SetPosition({9.0f, 9.0f, 9.0f});

  engine::Node* managerNode = scene.CreateNode("AudioListenerManager");
  // The node stays inactive until both fields are set, so that the component starts with its
  // listener and default target in place and can do the first move on activation.
  managerNode->SetActive(false);
  auto* listenerManager = managerNode->AddComponent<AudioListenerManager>();
  listenerManager->m_listener = listener;
  listenerManager->m_defaultTarget = home;
  managerNode->SetActive(true);
  EXPECT_EQ(listener->parent(), home) << "reset to the default when created";
  EXPECT_EQ(listener->position(), home->position());

  listenerManager->SetAudioListener(car);
  EXPECT_EQ(listener->parent(), car);
  EXPECT_EQ(listener->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(listenerManager->currentTarget(), car);
  // A null target means the default one, not a listener without a parent.
  listenerManager->SetAudioListener(nullptr);
  EXPECT_EQ(listener->parent(), home);
}

TEST_F(AudioServicesTest, TheListenerTurnsWithTheGameManagerOnceTheConfigurationIsReady) {
  engine::Scene& scene = *driver.runtime().activeScene();
  engine::Node* gameManager = scene.CreateNode("GameManager");
  engine::Node* listener = scene.CreateNode("Listener");
  // The two rotations are far apart: their dot product is cos(0.2) * cos(0.6), about 0.81, so a
  // tolerance of 1e-5 tells them apart clearly.
  const glm::quat tilted = glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
  listener->SetRotation(tilted);
  auto* setter = listener->AddComponent<AudioListenerSetter>();
  driver.RunFrame();

  const glm::quat turned = glm::angleAxis(1.2f, glm::vec3(0, 1, 0));
  gameManager->SetRotation(turned);
  driver.RunFrame();
  EXPECT_FALSE(setter->rotationConstraintActive());
  EXPECT_NEAR(glm::dot(listener->rotation(), tilted), 1.0f, 1e-5f) << "not before the configuration is ready";

  GameConfig config;
  config.Initialize();
  EXPECT_TRUE(setter->rotationConstraintActive());
  // The setter was never handed this node; it has to find it by itself.
  EXPECT_EQ(setter->rotationSource(), gameManager);
  // The constraint is active as soon as Initialize returns, but the rotation is checked only after
  // a frame has run.
  driver.RunFrame();
  // A quaternion and its negative are the same rotation, so a dot product of -1 is a match too.
  EXPECT_NEAR(std::abs(glm::dot(listener->rotation(), turned)), 1.0f, 1e-5f);
}

}  // namespace
