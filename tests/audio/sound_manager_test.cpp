// The sound manager: pool, plays, routing, the set of started sounds, bulk control, scene loads,
// fades, queues and solo.
#include "audio_fixture.h"

#include "platform/audio/audio_mixer.h"

using namespace audio_test;
using Tolvek::PlaySoundOptions;
using Tolvek::SoundManager;
using Tolvek::SoundManagerTracks;
using engine::log::Level;

namespace {

// Plays sounds through the manager on a simulated engine, then checks the audio sources, the mixer
// and the log. A typical test adds records or makes bare clips, creates the manager, keeps the
// source a play returns, moves time on with RunSeconds or RunFrame and looks at that source again.
// Records are added before CreateManager, because sound keys are looked up by name during
// creation. Pool sources are shared state: a freed source goes inactive and may be handed to the
// next sound. Several tests therefore use a pool of one that cannot grow, which forces the reuse
// they want to examine.
class SoundManagerTest : public AudioWorld {};

// ---------------------------------------------------------------------------------------------
// Creation and keys

TEST_F(SoundManagerTest, CreationFillsThePoolAndResolvesKeysByName) {
  // The record names have to equal the key names. These two keys find their records, while Bop and
  // CurrencyReceived have none here and draw a warning.
  auto click = AddSound("ClickBtn", SoundManagerTracks::UI, 0.1f);
  auto footstep = AddSound("Footstep", SoundManagerTracks::Sfx, 0.1f);
  manager = CreateManager();

  // A fatal check, because the loop below indexes ten sources and must not run on a smaller pool.
  ASSERT_EQ(manager->pool().size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const engine::Node& node = manager->pool().source(i)->node();
    EXPECT_EQ(node.name(), "AudioSourcePool_" + std::to_string(i));
    EXPECT_EQ(node.parent(), &manager->node());
    // An idle source is an inactive node. Later tests read activeSelf to tell whether a source has
    // been given back.
    EXPECT_FALSE(node.activeSelf());
  }
  EXPECT_EQ(Tolvek::SoundKeys::UI::ClickBtn, click);
  EXPECT_EQ(Tolvek::SoundKeys::Sfx::Footstep, footstep);
  EXPECT_EQ(Tolvek::SoundKeys::Sfx::Bop, nullptr);
  EXPECT_TRUE(log.Has(Level::Warning, {"Key Bop has not been found in selected sound library"}));
  EXPECT_TRUE(log.Has(Level::Warning, {"Key CurrencyReceived has not been found in selected sound library"}));
  EXPECT_FALSE(log.Has(Level::Warning, {"Key ClickBtn"}));

  // An empty key only warns.
  log.Clear();
  EXPECT_EQ(manager->PlaySound(Tolvek::SoundKeys::Sfx::Bop.get()), nullptr);
  EXPECT_TRUE(log.Has(Level::Warning, {"Trying to play null SoundInfo."}));

  EXPECT_EQ(manager->FindKey("Footstep"), footstep);
  EXPECT_EQ(manager->FindKey("Nope"), nullptr);
  EXPECT_TRUE(log.Has(Level::Warning, {"Key Nope has not been found in selected sound library"}));
}

TEST_F(SoundManagerTest, ASecondManagerDestroysItselfAndLeavesTheFirstInCharge) {
  AddSound("ClickBtn", SoundManagerTracks::UI, 0.1f);
  manager = CreateManager();
  // No frame runs between adding the component and the checks, so the second manager has to find
  // the existing instance and give up while it is being added, before it fills a pool.
  auto* second = driver.runtime().persistentScene().CreateNode("Other")->AddComponent<SoundManager>();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(SoundManager::instance(), manager);
  EXPECT_EQ(second->pool().size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Pool

TEST_F(SoundManagerTest, FillingThePool) {
  // The pool is filled twice: first and second are the two requested sizes, expected is the size
  // afterwards, and recreated says whether the sources of the first fill must be gone.
  struct Case {
    const char* what;
    int first, second;
    size_t expected;
    bool recreated;
  };
  const Case cases[] = {
      {"a size of 0 does nothing", 3, 0, 3, false},
      {"a negative size does nothing", 3, -2, 3, false},
      {"a pool already as large does nothing", 3, 2, 3, false},
      {"a larger size replaces every source", 3, 5, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Node* parent = driver.runtime().activeScene()->CreateNode("PoolParent");
    Tolvek::AudioPool pool;
    pool.FillAudioSourcePool(c.first, parent);
    // Kept from the first fill to show what the second did to it. With 3 then 5 it must be
    // destroyed; with 3 then 2 it must live on.
    engine::AudioSource* first = pool.source(0);
    pool.FillAudioSourcePool(c.second, parent);
    EXPECT_EQ(pool.size(), c.expected);
    EXPECT_EQ(first->IsDestroyed(), c.recreated);
    // Names count from 0, so a pool of five ends on AudioSourcePool_4 and an untouched pool of
    // three on AudioSourcePool_2.
    EXPECT_EQ(pool.source(pool.size() - 1)->node().name(), "AudioSourcePool_" + std::to_string(c.expected - 1));
  }
}

TEST_F(SoundManagerTest, ElevenOverlappingSoundsGrowAnExpandablePool) {
  auto boom = AddSound("Boom", SoundManagerTracks::Sfx, 1.0f);
  manager = CreateManager(10, true);
  std::vector<engine::AudioSource*> sources;
  // No frame runs between the plays, so none of the 1 s clips can end and free a source. Ten
  // sounds fill the pool and the eleventh has to make it grow.
  for (int i = 0; i < 11; ++i) sources.push_back(Play(boom));

  ASSERT_EQ(manager->pool().size(), 11u);
  EXPECT_EQ(manager->pool().source(10)->node().name(), "AudioSourcePool_10");
  EXPECT_EQ(sources[10], manager->pool().source(10));
  for (auto* source : sources) EXPECT_TRUE(source->isPlaying());
  // The error belongs to temporary sources only; growing the pool is the quiet alternative.
  EXPECT_FALSE(log.Has(Level::Error, {"An additional Audio Source"}));
}

TEST_F(SoundManagerTest, WithoutExpansionTheEleventhSoundPlaysOnATemporarySource) {
  auto boom = AddSound("Boom", SoundManagerTracks::Sfx, 1.0f);
  manager = CreateManager(10, false);
  for (int i = 0; i < 10; ++i) Play(boom);
  // The ten plays above hold the whole pool and expansion is off, so this sound gets a node of its
  // own, named after the record and not after the pool.
  engine::AudioSource* extra = Play(boom);

  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(manager->pool().size(), 10u);
  EXPECT_FALSE(manager->pool().Contains(extra));
  EXPECT_EQ(extra->node().name(), "Audio_Boom");
  EXPECT_EQ(manager->lastTemporarySource(), &extra->node());
  EXPECT_TRUE(extra->isPlaying());
  EXPECT_TRUE(log.Has(Level::Error, {"An additional Audio Source has been created in run time, you may want to avoid "
                                     "that by playing less clip at the same time or increasing the audio pool size"}));

  // The Ref tests false once the node is destroyed, so the last check does not have to go through
  // the raw pointer.
  engine::Ref<engine::Node> temporary(&extra->node());
  RunSeconds(0.5f);
  EXPECT_TRUE(temporary);
  // Now 1.2 s in all, past the 1 s clip. At 0.5 s the node still had to be there.
  RunSeconds(0.7f);
  EXPECT_FALSE(temporary) << "a one-shot's temporary source goes after the clip's length";
}

TEST_F(SoundManagerTest, OneShotSourcesGoBackToThePoolAfterTheClipLength) {
  auto blip = AddSound("Blip", SoundManagerTracks::Sfx, 0.5f);
  manager = CreateManager();
  engine::AudioSource* oneShot = Play(blip);
  PlaySoundOptions loop;
  loop.Loop = true;
  // The same 0.5 s clip is now held in three ways: played once, looping, and kept by its options.
  // Only the first may return to the pool by itself.
  engine::AudioSource* looping = manager->PlaySound(clips["test/Blip"], loop);
  engine::AudioSource* kept = Play(blip, PlaySoundOptions::Keep());
  EXPECT_EQ(ActivePoolSources(), 3u);

  RunSeconds(0.3f);
  EXPECT_TRUE(oneShot->node().activeSelf());
  // 0.7 s in all, past the clip's 0.5 s. The looping source goes on playing, and the kept one has
  // fallen silent but stays active until someone frees it.
  RunSeconds(0.4f);
  EXPECT_FALSE(oneShot->node().activeSelf());
  EXPECT_TRUE(looping->node().activeSelf());
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_TRUE(kept->node().activeSelf()) << "ForceKeepSource keeps the source after the clip ended";
  EXPECT_FALSE(kept->isPlaying());
}

TEST_F(SoundManagerTest, AnEarlierSoundsTimerDoesNotCutTheNextSoundOnTheSameSource) {
  auto first = AddSound("First", SoundManagerTracks::Sfx, 1.0f);
  auto second = AddSound("Second", SoundManagerTracks::Sfx, 1.0f);
  // A single source without expansion makes the second sound land on the source the first one
  // used.
  manager = CreateManager(1, false);
  engine::AudioSource* source = Play(first);
  RunSeconds(0.5f);
  // Freed at 0.5 s, halfway through the first clip, whose own end would come at 1.0 s. The second
  // sound starts now and runs to 1.5 s, so a timer left over from the first would cut it in the
  // middle.
  manager->FreeAllSounds();
  EXPECT_FALSE(source->node().activeSelf());

  ASSERT_EQ(Play(second), source);
  RunSeconds(0.7f);  // past the first sound's 1 s
  EXPECT_TRUE(source->node().activeSelf());
  EXPECT_TRUE(source->isPlaying());
  RunSeconds(0.5f);  // past the second sound's 1 s
  EXPECT_FALSE(source->node().activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Playing a record

TEST_F(SoundManagerTest, APlayTakesTheRecordsValuesTimesTheMultipliers) {
  auto sound = AddSound("Chime", SoundManagerTracks::UI, 0.5f);
  // Both pairs are a minimum and a maximum. Without the random flags the pitch range is ignored
  // and only the upper volume counts.
  sound->volume = {0.2f, 0.6f};
  sound->pitch = {0.5f, 0.7f};
  auto looped = AddSound("Hum", SoundManagerTracks::Music, 0.5f);
  looped->soundType = Tolvek::SoundType::Loop;
  manager = CreateManager();

  // Volume multiplier 0.5 and pitch multiplier 1.5: 0.6 * 0.5 gives 0.3, and the plain pitch 1 *
  // 1.5 gives 1.5.
  engine::AudioSource* source = manager->PlaySound(sound.get(), 0.5f, 1.5f);
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 0.3f) << "the maximum volume without RandomVolume";
  EXPECT_FLOAT_EQ(source->pitch(), 1.5f) << "pitch 1 without RandomPitch";
  EXPECT_FALSE(source->loop());
  EXPECT_EQ(source->clip(), clips["test/Chime"]);
  EXPECT_TRUE(manager->PlaySound(looped.get())->loop());

  // The flags combine, and the record is read at each play, so changing it after the manager was
  // created takes effect.
  sound->soundType = Tolvek::SoundType::RandomVolume | Tolvek::SoundType::RandomPitch;
  // The values are random, so a number of draws is checked against the range. The pitch multiplier
  // 2 turns 0.5 to 0.7 into 1.0 to 1.4; the volume multiplier 1 leaves 0.2 to 0.6 as it is.
  for (int i = 0; i < 20; ++i) {
    engine::AudioSource* random = manager->PlaySound(sound.get(), 1.0f, 2.0f);
    EXPECT_GE(random->volume(), 0.2f);
    EXPECT_LE(random->volume(), 0.6f);
    EXPECT_GE(random->pitch(), 1.0f);
    EXPECT_LE(random->pitch(), 1.4f);
    // No time passes in this loop, so sources that were not given back would use up the pool of
    // ten before the twenty rounds are over.
    manager->FreeSound(random);
  }
}

TEST_F(SoundManagerTest, ARecordWithoutAClipWarnsWhenWarningsAreOn) {
  auto silent = library->AddNewSound(SoundManagerTracks::Sfx);
  silent->name = "Silent";
  manager = CreateManager();
  // Creation has already warned about the keys without a record. Those lines are dropped so that
  // only what the play logs is judged.
  log.Clear();
  EXPECT_EQ(manager->PlaySound(silent.get()), nullptr);
  EXPECT_TRUE(log.Has(Level::Warning, {"Silent sound has no audio clip. Consider adding one."}));

  log.Clear();
  manager->m_logWarnings = false;
  EXPECT_EQ(manager->PlaySound(silent.get()), nullptr);
  EXPECT_TRUE(log.lines.empty()) << log.All();
  // A refused play must leave no entry behind, whether or not it warned.
  EXPECT_TRUE(manager->sounds().empty());
}

TEST_F(SoundManagerTest, EachTrackGoesToItsGroupUnlessAGroupIsGiven) {
  manager = CreateManager();
  engine::AudioMixer& mixer = audio.mixer();
  const struct {
    SoundManagerTracks track;
    engine::AudioMixerGroup* group;
  } cases[] = {{SoundManagerTracks::Sfx, &mixer.sfx()},
               {SoundManagerTracks::Master, &mixer.master()},
               {SoundManagerTracks::Music, &mixer.music()},
               {SoundManagerTracks::UI, &mixer.ui()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.track));
    PlaySoundOptions options;
    options.SoundManagerTrack = c.track;
    // No AudioGroup is set yet, so the track alone picks the group. The loop makes eight plays
    // without a frame between them, which fits the default pool of ten.
    EXPECT_EQ(manager->PlaySound(Clip("x", 0.2f), options)->outputAudioMixerGroup(), c.group);
    options.AudioGroup = &mixer.music();
    // The track is unchanged, but a group given in the options wins over it. For Sfx the output
    // moves from the sfx group to the music group.
    EXPECT_EQ(manager->PlaySound(Clip("x", 0.2f), options)->outputAudioMixerGroup(), &mixer.music());
  }
}

TEST_F(SoundManagerTest, OptionsConfigureTheSource) {
  manager = CreateManager();
  // The spatial blend, the linear rolloff and the distances 1 and 5 checked below are not set in
  // this test; they come with the options this call returns.
  PlaySoundOptions options = PlaySoundOptions::ThreeDimensional();
  options.Location = {3.0f, 1.0f, -2.0f};
  options.Volume = 0.4f;
  options.Pitch = 1.25f;
  options.PanStereo = -0.5f;
  engine::AudioSource* source = manager->PlaySound(Clip("x", 0.2f), options);
  EXPECT_EQ(source->node().position(), options.Location);
  EXPECT_FLOAT_EQ(source->volume(), 0.4f);
  EXPECT_FLOAT_EQ(source->pitch(), 1.25f);
  EXPECT_FLOAT_EQ(source->panStereo(), -0.5f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
  EXPECT_EQ(source->rolloffMode(), engine::AudioRolloffMode::Linear);
  EXPECT_FLOAT_EQ(source->minDistance(), 1.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 5.0f);
  EXPECT_EQ(manager->PlaySound(std::shared_ptr<const engine::AudioClip>{}, options), nullptr) << "no clip, no sound";
}

TEST_F(SoundManagerTest, ADelayedPlayStartsAfterTheDelay) {
  manager = CreateManager();
  PlaySoundOptions options;
  options.Delay = 0.4f;
  engine::AudioSource* source = manager->PlaySound(Clip("x", 2.0f), options);
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  RunSeconds(0.3f);
  // 0.6 s have passed, 0.4 s of them as delay, which leaves 0.2 s of playing. The tolerance is
  // smaller than one frame of 0.05 s.
  EXPECT_NEAR(source->time(), 0.2f, 0.03f);
}

TEST_F(SoundManagerTest, ARecycledSourceIsUsedInsteadOfThePool) {
  auto sound = AddSound("Chime", SoundManagerTracks::UI, 0.5f);
  manager = CreateManager();
  // A source the caller owns, on a node outside the pool. The manager must play on it and leave
  // every pool source inactive.
  auto* own = driver.runtime().activeScene()->CreateNode("Jukebox")->AddComponent<engine::AudioSource>();
  EXPECT_EQ(manager->PlaySound(sound.get(), own, 1.0f, 1.0f), own);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(ActivePoolSources(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The set of started sounds

TEST_F(SoundManagerTest, StartedSoundsAreRememberedWithTheirIdTrackAndPersistence) {
  manager = CreateManager();
  PlaySoundOptions options;
  options.ID = 42;
  options.SoundManagerTrack = SoundManagerTracks::Music;
  options.Persistent = true;
  engine::AudioSource* music = manager->PlaySound(Clip("m", 1.0f), options);
  // Fatal, because the next lines read the first entry.
  ASSERT_EQ(manager->sounds().size(), 1u);
  EXPECT_EQ(manager->sounds()[0].ID, 42);
  EXPECT_EQ(manager->sounds()[0].Track, SoundManagerTracks::Music);
  EXPECT_TRUE(manager->sounds()[0].Persistent);
  EXPECT_EQ(manager->FindByID(42), music);
  EXPECT_EQ(manager->FindByID(7), nullptr);
}

TEST_F(SoundManagerTest, ASourceHandedToANewSoundLeavesTheTrackOfItsOldSound) {
  manager = CreateManager(1, false);
  PlaySoundOptions music;
  music.SoundManagerTrack = SoundManagerTracks::Music;
  music.ID = 1;
  engine::AudioSource* source = manager->PlaySound(Clip("m", 1.0f), music);
  // After this the only source is free again, so the next play must take it.
  manager->FreeSound(source);
  PlaySoundOptions sfx;
  sfx.ID = 2;
  ASSERT_EQ(manager->PlaySound(Clip("s", 1.0f), sfx), source);

  // An entry for ID 1 that still pointed at this source would make the pause hit the new sound.
  // Starting a sound on a reused source therefore has to drop the old entry, which leaves one
  // sound, with ID 2.
  manager->PauseTrack(SoundManagerTracks::Music);
  EXPECT_TRUE(source->isPlaying()) << "pausing the music must not pause the effect that reuses its source";
  EXPECT_EQ(manager->FindByID(1), nullptr);
  EXPECT_EQ(manager->FindByID(2), source);
  EXPECT_EQ(manager->sounds().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Bulk control

TEST_F(SoundManagerTest, PauseAndResumeAllAroundAnAdvertisement) {
  manager = CreateManager();
  PlaySoundOptions loop;
  loop.Loop = true;
  engine::AudioSource* music = manager->PlaySound(Clip("m", 1.0f), loop);
  // This one-shot ends after 0.1 s but keeps its source, so the bulk calls below meet a source
  // that is active and yet has nothing to resume.
  engine::AudioSource* kept = manager->PlaySound(Clip("k", 0.1f), PlaySoundOptions::Keep());
  RunSeconds(0.3f);  // the kept one-shot has ended
  ASSERT_FALSE(kept->isPlaying());

  manager->PauseAllSounds();
  EXPECT_TRUE(music->isPaused());
  EXPECT_FALSE(kept->isPaused());
  const float pausedAt = music->time();
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(music->time(), pausedAt);

  manager->PlayAllSounds();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(kept->isPlaying()) << "a sound that had ended does not start again";
  RunSeconds(0.2f);
  // The clip stood at about 0.3 s when paused and is near 0.5 s now. That is short of its 1 s loop
  // point, so the two positions can be compared directly.
  EXPECT_GT(music->time(), pausedAt);

  manager->StopAllSounds();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(music->node().activeSelf()) << "stopping keeps the source";
}

TEST_F(SoundManagerTest, TrackOperationsReachOnlyThatTrack) {
  manager = CreateManager();
  PlaySoundOptions musicOptions, sfxOptions;
  musicOptions.SoundManagerTrack = SoundManagerTracks::Music;
  // Both sounds loop, so a source that stops playing was stopped by a track call and not by the
  // end of its clip.
  musicOptions.Loop = sfxOptions.Loop = true;
  engine::AudioSource* music = manager->PlaySound(Clip("m", 1.0f), musicOptions);
  engine::AudioSource* sfx = manager->PlaySound(Clip("s", 1.0f), sfxOptions);

  manager->PauseTrack(SoundManagerTracks::Music);
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(sfx->isPlaying());
  manager->PlayTrack(SoundManagerTracks::Music);
  EXPECT_TRUE(music->isPlaying());
  manager->StopTrack(SoundManagerTracks::Music);
  EXPECT_FALSE(music->isPlaying());
  manager->PlayTrack(SoundManagerTracks::Music);
  // PlayTrack restarts what StopTrack stopped, not only what PauseTrack paused.
  EXPECT_TRUE(music->isPlaying()) << "playing a track starts its stopped sounds again";

  // Freeing goes further than stopping: the node becomes inactive and the source returns to the
  // pool.
  manager->FreeTrack(SoundManagerTracks::Music);
  EXPECT_FALSE(music->node().activeSelf());
  EXPECT_TRUE(sfx->isPlaying());

  manager->FreeAllSounds();
  EXPECT_FALSE(sfx->node().activeSelf());
  EXPECT_TRUE(manager->sounds().empty());
  EXPECT_EQ(ActivePoolSources(), 0u);
}

TEST_F(SoundManagerTest, ASceneLoadFreesEverySoundThatIsNotPersistent) {
  manager = CreateManager();
  PlaySoundOptions persistent;
  persistent.Loop = persistent.Persistent = true;
  PlaySoundOptions local;
  local.Loop = true;
  engine::AudioSource* music = manager->PlaySound(Clip("m", 1.0f), persistent);
  engine::AudioSource* effect = manager->PlaySound(Clip("e", 1.0f), local);
  // A frame without a scene load comes first, to show that the load and not the passing of a frame
  // frees the local sound.
  driver.RunFrame();
  EXPECT_TRUE(effect->isPlaying()) << "no scene load yet";

  driver.runtime().LoadEmptyScene("NextLevel");
  driver.RunFrame();
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_FALSE(effect->node().activeSelf());
  EXPECT_TRUE(music->isPlaying());
  ASSERT_EQ(manager->sounds().size(), 1u);
  // The persistent sound keeps both its source and its entry, so it can still be found and
  // controlled in the next scene.
  EXPECT_EQ(manager->sounds()[0].Source.get(), music);
}

TEST_F(SoundManagerTest, MutingEverySoundAtOnceOrAfterADelay) {
  manager = CreateManager();
  PlaySoundOptions loop;
  loop.Loop = true;
  engine::AudioSource* a = manager->PlaySound(Clip("a", 1.0f), loop);
  engine::AudioSource* b = manager->PlaySound(Clip("b", 1.0f), loop);
  manager->MuteAllSounds(true);
  EXPECT_TRUE(a->mute() && b->mute());

  // The second argument is the state to set, so this unmutes after 0.5 s. At 0.3 s both sounds are
  // still muted, and at 0.7 s neither is.
  manager->MuteAllSoundsCoroutine(0.5f, false);
  RunSeconds(0.3f);
  EXPECT_TRUE(a->mute() && b->mute());
  RunSeconds(0.4f);
  EXPECT_FALSE(a->mute() || b->mute());
}

TEST_F(SoundManagerTest, ASoloSoundMutesTheOthersUntilItEnds) {
  manager = CreateManager();
  PlaySoundOptions loop;
  loop.Loop = true;
  engine::AudioSource* background = manager->PlaySound(Clip("bg", 1.0f), loop);
  PlaySoundOptions solo;
  // One flag mutes the other sounds at once, the other lifts that again when this sound ends.
  solo.SoloAllTracks = solo.AutoUnSoloOnEnd = true;
  engine::AudioSource* voice = manager->PlaySound(Clip("voice", 0.5f), solo);
  EXPECT_TRUE(background->mute());
  EXPECT_FALSE(voice->mute());
  RunSeconds(0.3f);
  EXPECT_TRUE(background->mute());
  // 0.7 s in all, past the 0.5 s voice, so the background must be heard again.
  RunSeconds(0.4f);
  EXPECT_FALSE(background->mute());
}

// ---------------------------------------------------------------------------------------------
// Fades

TEST_F(SoundManagerTest, FadingATrackSetsItsVolumeAtEveryStep) {
  manager = CreateManager();
  // The numbers are the duration, the start volume and the end volume: from 1 to 0 in 1 s, so
  // about 0.5 is expected halfway. The tolerance of 0.06 covers one frame, which moves the volume
  // by 0.05.
  manager->FadeTrack(SoundManagerTracks::Music, 1.0f, 1.0f, 0.0f, engine::Ease::Linear);
  RunSeconds(0.5f);
  const float halfway = manager->settingsInfo->Settings.MusicVolume;
  EXPECT_NEAR(halfway, 0.5f, 0.06f);
  float decibels = 0.0f;
  ASSERT_TRUE(audio.mixer().GetFloat("MusicVolume", decibels));
  // The mixer takes decibels, 20 * log10(volume), so 0.5 is about -6 dB. Comparing with the value
  // just read shows that setting and mixer move together.
  EXPECT_NEAR(decibels, 20.0f * std::log10(halfway), 0.01f);

  // A new fade of the track replaces the running one.
  manager->FadeTrack(SoundManagerTracks::Music, 0.5f, 0.2f, 0.8f, engine::Ease::Linear);
  // Long enough for both fades: the new one needs 0.5 s, and the first had 0.5 s left and would
  // have ended on 0. Landing on 0.8 shows that only the new one counts.
  RunSeconds(0.8f);
  EXPECT_FLOAT_EQ(manager->settingsInfo->Settings.MusicVolume, 0.8f);
  ASSERT_TRUE(audio.mixer().GetFloat("MusicVolume", decibels));
  EXPECT_NEAR(decibels, 20.0f * std::log10(0.8f), 1e-4f);
}

TEST_F(SoundManagerTest, FadingASourceEndsOnTheTargetAndCallsBack) {
  manager = CreateManager();
  PlaySoundOptions loop;
  loop.Loop = true;
  engine::AudioSource* source = manager->PlaySound(Clip("m", 1.0f), loop);
  int completions = 0;
  manager->FadeAudioSource(source, 0.5f, 0.2f, 0.9f, engine::Ease::Linear, [&] { ++completions; });
  // The start volume is set by the call itself, before any frame runs.
  EXPECT_FLOAT_EQ(source->volume(), 0.2f);
  // Half of the 0.5 s. A linear fade from 0.2 to 0.9 is near 0.55 here, well inside the bounds.
  RunSeconds(0.25f);
  EXPECT_GT(source->volume(), 0.3f);
  EXPECT_LT(source->volume(), 0.8f);
  EXPECT_EQ(completions, 0);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(source->volume(), 0.9f);
  // The callback comes once, although frames go on running after the fade has ended.
  EXPECT_EQ(completions, 1);
}

TEST_F(SoundManagerTest, FadingOutEndsTheSoundAsAsked) {
  manager = CreateManager();
  using Mode = SoundManager::SoundControlMode;
  // The state each mode must leave behind. Stop and Pause keep the source active, Free gives it
  // back, and None leaves it playing at volume 0.
  const struct {
    Mode mode;
    bool playing, paused, active;
  } cases[] = {
      {Mode::Stop, false, false, true},
      {Mode::Free, false, false, false},
      {Mode::Pause, false, true, true},
      {Mode::None, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PlaySoundOptions loop;
    loop.Loop = true;
    loop.Volume = 0.8f;
    engine::AudioSource* source = manager->PlaySound(Clip("m", 1.0f), loop);
    manager->FadeOutAudioSource(source, 0.3f, c.mode, engine::Ease::InOutSine);
    // Halfway through the 0.3 s fade the volume must lie strictly between its ends, so a jump to
    // either would be caught.
    RunSeconds(0.15f);
    EXPECT_GT(source->volume(), 0.0f);
    EXPECT_LT(source->volume(), 0.8f);
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_EQ(source->isPaused(), c.paused);
    EXPECT_EQ(source->node().activeSelf(), c.active);
    // Clears the set of sounds, so the next mode starts without the source this one left active.
    manager->FreeAllSounds();
  }
}

TEST_F(SoundManagerTest, AFadeInPlayRisesFromTheInitialVolumeToTheSoundsVolume) {
  manager = CreateManager();
  PlaySoundOptions options = PlaySoundOptions::FadeIn();
  options.Loop = true;
  options.Volume = 0.6f;
  options.FadeInitialVolume = 0.1f;
  options.FadeDuration = 0.5f;
  engine::AudioSource* source = manager->PlaySound(Clip("m", 1.0f), options);
  // No frame has run yet: the sound already plays, but at the initial volume and not for a moment
  // at its full 0.6.
  EXPECT_FLOAT_EQ(source->volume(), 0.1f);
  EXPECT_TRUE(source->isPlaying());
  RunSeconds(0.7f);
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
}

TEST_F(SoundManagerTest, AFadeLeftOnAFreedSourceDoesNotReachItsNextSound) {
  manager = CreateManager(1, false);
  engine::AudioSource* source = manager->PlaySound(Clip("a", 1.0f), PlaySoundOptions::Default());
  // Fades from 1 to 0 over 1 s and is abandoned after 0.2 s, when the source is freed.
  manager->FadeAudioSource(source, 1.0f, 1.0f, 0.0f, engine::Ease::Linear, nullptr);
  RunSeconds(0.2f);
  manager->FreeSound(source);
  PlaySoundOptions loud;
  loud.Volume = 0.9f;
  ASSERT_EQ(manager->PlaySound(Clip("b", 1.0f), loud), source);
  // The old fade would be at 0.5 s by now and would have written a volume near 0.5. The second
  // sound must still have its own 0.9.
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(source->volume(), 0.9f);
}

// ---------------------------------------------------------------------------------------------
// Queues

TEST_F(SoundManagerTest, AQueuePlaysItsSoundsApartAndEndsAfterItsMaximumTime) {
  auto coin = AddSound("Coin", SoundManagerTracks::UI, 1.0f);  // long enough that no source is reused
  manager = CreateManager(10, true);
  // The queue has key 3, an interval of 0.18 s between sounds and a maximum time of 0.48 s.
  manager->PlaySfxQueue(coin.get(), 3, 0.18f, 0.48f);
  EXPECT_EQ(ActivePoolSources(), 1u) << "a new queue plays at once";
  for (int i = 0; i < 5; ++i) manager->PlaySfxQueue(coin.get(), 3, 0.18f, 0.48f);
  // The first sound played at once and never waited, so six calls leave five in the queue.
  ASSERT_EQ(manager->sfxQueueDictionary().at(3).queue.size(), 5u);

  // Starts at 1 for the sound that was played when the queue was created.
  size_t played = 1;
  std::vector<size_t> playsPerFrame;
  for (int frame = 0; frame < 12; ++frame) {  // 0.6 s
    // New entries in the set of sounds count the plays of a frame. This works because the 1 s clip
    // outlasts the 0.6 s loop, so no entry is expected to leave meanwhile.
    const size_t before = manager->sounds().size();
    driver.RunFrame();
    playsPerFrame.push_back(manager->sounds().size() - before);
    played += playsPerFrame.back();
  }
  // Frames of 0.05 s: the interval clock passes 0.18 s on frames 4 and 8; the queue is gone after
  // frame 10 (0.5 s) with three sounds still waiting.
  EXPECT_EQ(played, 3u);
  // Index 3 is the fourth frame, at 0.20 s, the first one past the 0.18 s interval. The clock then
  // starts again, which puts the next play four frames later.
  EXPECT_EQ(playsPerFrame[3], 1u);
  EXPECT_EQ(playsPerFrame[7], 1u);
  EXPECT_TRUE(manager->sfxQueueDictionary().empty());

  // A key with no queue starts a new one.
  manager->PlaySfxQueue(coin.get(), 3, 0.18f, 0.48f);
  EXPECT_EQ(manager->sfxQueueDictionary().count(3), 1u);
}

}  // namespace
