/*
 * Plays library records and plain clips on pooled audio sources and keeps an entry for each sound
 * it starts, so that sounds can later be paused, stopped, muted or freed by track or all together.
 * The PlaySound overloads lead into the longest one, which picks a source, sets it up, starts it
 * and adds the entry. Awake fills the pool and resolves the static keys, so it has to run before
 * keys are played. Track volume and track mute go through the settings asset, not through single
 * sources. A stage at the end of the frame notices a new scene and frees the sounds that are not
 * persistent.
 */
#include "audio/sound_manager.h"

#include "audio/sound_reading.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/frame_stage.h"
#include "platform/scene/runtime.h"
#include "platform/time/time.h"
#include "platform/tween/tween_manager.h"

namespace Tolvek {

namespace {

// The mask keeps the index within 0 to 3 whatever value is cast to the enum; 5 would give 1.
size_t TrackIndex(SoundManagerTracks track) { return static_cast<size_t>(track) & 3u; }

}  // namespace

// The scene tree raises no scene-loaded event: this looks at the active scene at the end of every
// frame, after deferred loads are done, so a new scene is seen before any of its Start hooks run.
// A scene is told apart by address and name: a load builds the new scene while the old one still
// exists, so the address differs; an empty scene made in place of one with the same name (tests,
// tools) can reuse the address and then goes unnoticed.
class SoundManager::SceneWatch final : public engine::FrameStage {
 public:
  explicit SceneWatch(SoundManager& manager) : m_manager(manager) {}
  void RunStage(engine::FramePhase, engine::Runtime&, float) override { m_manager.CheckSceneLoaded(); }

 private:
  SoundManager& m_manager;
};

SoundManager::SoundManager() = default;

// Copies the configuration only. Sounds, pool, clips, queues, fades and the scene watch start out
// fresh, since the registered stage and the sources belong to the other manager. A new
// configuration field must be added to this list or copies lose it.
SoundManager::SoundManager(const SoundManager& other)
    : SceneSingleton(other),
      m_logWarnings(other.m_logWarnings),
      soundLibrary(other.soundLibrary),
      settingsInfo(other.settingsInfo),
      AudioSourcePoolSize(other.AudioSourcePoolSize),
      PoolCanExpand(other.PoolCanExpand) {}

SoundManager::~SoundManager() {
  // Covers a manager that is deleted without OnDestroy; after OnDestroy the pointer is null and
  // nothing is removed twice. The runtime may already be gone by now, hence the second test.
  if (m_sceneWatch && engine::Runtime::HasCurrent()) {
    engine::Runtime::Get().RemoveStage(engine::FramePhase::EndOfFrame, m_sceneWatch.get());
  }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void SoundManager::Awake() {
  SceneSingleton::Awake();
  // A manager that is not the instance stops here, so it neither overwrites the static keys nor
  // registers a scene watch of its own.
  if (!IsTheInstance()) return;
  InitializeSoundManager();
}

void SoundManager::InitializeSoundManager() {
  m_sounds.clear();
  m_pool.FillAudioSourcePool(AudioSourcePoolSize, &node());
  // FindKey returns null for a missing name and the key is assigned all the same, so no key keeps
  // a record from an earlier library.
  for (const auto& key : SoundKeys::All()) *key.key = FindKey(key.name);
  if (soundLibrary) {
    for (const auto& sound : soundLibrary->allSounds) {
      if (!sound) continue;
      // The result is dropped on purpose: the call fills the cache, so the first play need not
      // load the file, and a broken file is logged at startup.
      m_clips.Get(sound->clip);
      for (const auto& clip : sound->randomClips) m_clips.Get(clip);
    }
  }
  // Keeps a repeated initialization from registering a second stage.
  if (!m_sceneWatch) {
    m_sceneWatch = std::make_unique<SceneWatch>(*this);
    engine::Runtime::Get().AddStage(engine::FramePhase::EndOfFrame, m_sceneWatch.get());
  }
  // Remembers the present scene, so that the first check at the end of a frame does not take it
  // for a new one and free sounds that have just started.
  m_lastScene = engine::Runtime::Get().activeScene();
  m_lastSceneName = m_lastScene ? m_lastScene->name() : std::string();
}

void SoundManager::Start() {
  if (settingsInfo && settingsInfo->Settings.AutoLoad) settingsInfo->LoadSoundSettings();
}

// Steps each queue opened by PlaySfxQueue and plays at most one waiting sound per queue and frame.
void SoundManager::Update() {
  const float deltaTime = engine::Time::Get().deltaTime;
  for (auto& [index, queue] : m_sfxQueueDictionary) {
    queue.intervalTime += deltaTime;
    queue.totalTime += deltaTime;
    if (queue.intervalTime >= queue.minInterval) {
      // The timer restarts from 0 and drops the overshoot. With minInterval 0.1 and frames of 0.04
      // s a sound goes out every third frame, so 0.12 s apart. It restarts for an empty queue too,
      // so a sound added later waits for the next interval to end.
      queue.intervalTime = 0.0f;
      if (!queue.queue.empty()) {
        // Moved into a local first, because pop_front destroys the queued record while PlaySound
        // still needs a pointer to it.
        const SoundInfo next = std::move(queue.queue.front());
        queue.queue.pop_front();
        PlaySound(&next, PlaySoundOptions::Default(), 1.0f, 1.0f);
      }
    }
  }
  // totalTime counts from the queue's first sound and is not reset, so the queue ends after
  // maxInterval together with whatever still waits in it. The next sound for that index then opens
  // a new queue. Erasing is left until after the loop, which would otherwise lose its iterator.
  std::erase_if(m_sfxQueueDictionary, [](const auto& item) { return item.second.totalTime >= item.second.maxInterval; });
}

void SoundManager::OnDestroy() {
  SceneSingleton::OnDestroy();
  // The stage is taken out of the runtime before reset frees it, since the runtime was given only
  // a bare pointer.
  if (m_sceneWatch && engine::Runtime::HasCurrent()) {
    engine::Runtime::Get().RemoveStage(engine::FramePhase::EndOfFrame, m_sceneWatch.get());
  }
  m_sceneWatch.reset();
}

void SoundManager::CheckSceneLoaded() {
  engine::Scene* scene = engine::Runtime::Get().activeScene();
  // A moment without an active scene leaves the remembered one untouched, so coming back to the
  // same scene does not count as a load.
  if (!scene || (scene == m_lastScene && scene->name() == m_lastSceneName)) return;
  m_lastScene = scene;
  m_lastSceneName = scene->name();
  OnSceneLoaded(*scene);
}

void SoundManager::OnSceneLoaded(engine::Scene&) { FreeAllSoundsButPersistent(); }

// ---------------------------------------------------------------------------------------------
// Plays

engine::AudioSource* SoundManager::PlaySound(const SoundInfo* soundInfo, float volumeMultiplier, float pitchMultiplier) {
  return PlaySound(soundInfo, PlaySoundOptions::Default(), volumeMultiplier, pitchMultiplier);
}

engine::AudioSource* SoundManager::PlaySound(const SoundInfo* soundInfo, engine::AudioSource* specificAudioSourceToKeep,
                                             float volumeMultiplier, float pitchMultiplier) {
  PlaySoundOptions options = PlaySoundOptions::Default();
  options.RecycleAudioSource = specificAudioSourceToKeep;
  return PlaySound(soundInfo, options, volumeMultiplier, pitchMultiplier);
}

// The record decides clip, loop, volume, pitch and track, so Loop, Volume, Pitch and
// SoundManagerTrack of the options have no effect here. The multipliers scale what was read: a
// volume of 0.5 with a multiplier of 0.8 plays at 0.4.
engine::AudioSource* SoundManager::PlaySound(const SoundInfo* soundInfo, const PlaySoundOptions& o, float volumeMultiplier,
                                             float pitchMultiplier) {
  if (!soundInfo) {
    engine::log::Warning("Trying to play null SoundInfo.");
    return nullptr;
  }
  // Read once per play, so that clip, volume and pitch all come from the same draw.
  const SoundReading reading = ReadSound(*soundInfo, m_random);
  auto clip = m_clips.Get(reading.clip);
  if (!clip) {
    if (m_logWarnings) engine::log::Warning("{} sound has no audio clip. Consider adding one.", soundInfo->name);
    return nullptr;
  }
  return PlaySound(std::move(clip), soundInfo->track, o.Location, reading.loop, reading.volume * volumeMultiplier, o.ID,
                   o.Fade, o.FadeInitialVolume, o.FadeDuration, o.FadeEase, o.Persistent, o.ForceKeepSource,
                   o.RecycleAudioSource, o.AudioGroup, reading.pitch * pitchMultiplier, o.PanStereo, o.SpatialBlend,
                   o.SoloAllTracks, o.AutoUnSoloOnEnd, o.BypassEffects, o.BypassListenerEffects, o.BypassReverbZones,
                   o.Priority, o.ReverbZoneMix, o.DopplerLevel, o.Spread, o.RolloffMode, o.MinDistance, o.MaxDistance,
                   o.Delay);
}

engine::AudioSource* SoundManager::PlaySound(std::shared_ptr<const engine::AudioClip> audioClip,
                                             const PlaySoundOptions& o) {
  return PlaySound(std::move(audioClip), o.SoundManagerTrack, o.Location, o.Loop, o.Volume, o.ID, o.Fade,
                   o.FadeInitialVolume, o.FadeDuration, o.FadeEase, o.Persistent, o.ForceKeepSource,
                   o.RecycleAudioSource, o.AudioGroup, o.Pitch, o.PanStereo, o.SpatialBlend, o.SoloAllTracks,
                   o.AutoUnSoloOnEnd, o.BypassEffects, o.BypassListenerEffects, o.BypassReverbZones, o.Priority,
                   o.ReverbZoneMix, o.DopplerLevel, o.Spread, o.RolloffMode, o.MinDistance, o.MaxDistance, o.Delay);
}

engine::AudioSource* SoundManager::PlaySound(std::shared_ptr<const engine::AudioClip> audioClip,
                                             SoundManagerTracks soundManagerTrack, glm::vec3 location, bool loop,
                                             float volume, int32_t ID, bool fade, float fadeInitialVolume,
                                             float fadeDuration, engine::Ease fadeEase, bool persistent,
                                             bool forceKeepSource, engine::AudioSource* recycleAudioSource,
                                             engine::AudioMixerGroup* audioGroup, float pitch, float panStereo,
                                             float spatialBlend, bool soloAllTracks, bool autoUnSoloOnEnd,
                                             bool /*bypassEffects*/, bool /*bypassListenerEffects*/,
                                             bool /*bypassReverbZones*/, int32_t /*priority*/, float /*reverbZoneMix*/,
                                             float /*dopplerLevel*/, int32_t /*spread*/,
                                             engine::AudioRolloffMode rolloffMode, float minDistance, float maxDistance,
                                             float delay) {
  if (!audioClip) return nullptr;
  const float length = audioClip->length();

  // A source given by the caller bypasses the pool, and no timer is set to disable or destroy it.
  engine::AudioSource* source = recycleAudioSource;
  if (!source) {
    source = m_pool.GetAvailableAudioSource(PoolCanExpand, &node());
    if (source) {
      engine::tween::KillTweensOf(source);  // a fade of the source's previous sound must not reach this one
      // Looping and kept sources get no timer, because they have no end at which the pool could
      // take them back; whoever started them has to free them.
      if (!loop && !forceKeepSource) m_pool.AutoDisableAudioSource(length, &source->node());
    }
  }
  if (!source) {
    // Reached when the pool hands out no source. The sound still plays on a node of its own, which
    // is destroyed after the clip's length unless it loops.
    source = CreateTemporarySource(*audioClip);
    engine::log::Error(
        "An additional Audio Source has been created in run time, you may want to avoid that by playing less clip at the "
        "same time or increasing the audio pool size");
    if (!loop) StartCoroutine(DestroyAfterCR(length, &source->node()));
  }
  // Keeps one entry per source. A reused source would otherwise still be listed under its old ID
  // and track, and stopping that track would stop the new sound.
  ForgetEntriesOf(source);

  source->node().SetPosition(location);  // a source takes its node's position when it plays
  source->SetClip(audioClip);
  source->SetTime(0.0f);
  source->SetPitch(pitch);
  source->SetSpatialBlend(spatialBlend);
  source->SetPanStereo(panStereo);
  source->SetLoop(loop);
  source->SetRolloffMode(rolloffMode);
  source->SetMinDistance(minDistance);
  source->SetMaxDistance(maxDistance);

  // Each call replaces the group set before it, so a group passed by the caller wins over the one
  // of the track.
  if (settingsInfo) {
    source->SetOutputAudioMixerGroup(settingsInfo->MasterAudioMixerGroup);
    source->SetOutputAudioMixerGroup(settingsInfo->GroupOf(soundManagerTrack));
  }
  if (audioGroup) source->SetOutputAudioMixerGroup(audioGroup);

  source->SetVolume(volume);
  if (delay > 0.0f) {
    source->PlayDelayed(delay);
  } else {
    source->Play();
  }

  if (fade) {
    source->SetVolume(fadeInitialVolume);
    // Runs from the initial volume to the sound's own. With the default options, from 0 to 1 over
    // 1 second with InOutSine, the volume is 0.5 halfway through.
    FadeAudioSource(source, fadeDuration, fadeInitialVolume, volume, fadeEase, nullptr);
  }

  if (soloAllTracks) {
    // The new source has no entry yet, so SetMuteOfAll passes it by. The explicit unmute clears a
    // mute that a reused source may still carry.
    SetMuteOfAll(true);
    source->SetMute(false);
    if (autoUnSoloOnEnd) StartCoroutine(UnmuteAllAfterCR(length, this));
  }

  m_sounds.push_back({ID, soundManagerTrack, source, persistent});
  return source;
}

engine::AudioSource* SoundManager::CreateTemporarySource(const engine::AudioClip& clip) {
  engine::Runtime& runtime = engine::Runtime::Get();
  // Falls back to the persistent scene, so the node has a home even while no scene is active.
  engine::Scene* scene = runtime.activeScene() ? runtime.activeScene() : &runtime.persistentScene();
  engine::Node* temporary = scene->CreateNode("Audio_" + clip.name());
  m_lastTemporarySource = temporary;
  return temporary->AddComponent<engine::AudioSource>();
}

void SoundManager::ForgetEntriesOf(const engine::AudioSource* source) {
  std::erase_if(m_sounds, [source](const Sound& sound) {
    const engine::AudioSource* live = sound.Source.get();
    // Also sweeps out entries whose source is gone, which keeps the list from filling up with dead
    // ones as sounds are played.
    return !live || live == source;
  });
}

std::shared_ptr<SoundInfo> SoundManager::FindKey(std::string_view name) const {
  // A missing library and a missing name end the same way, with a warning and null.
  auto found = soundLibrary ? soundLibrary->Find(name) : nullptr;
  if (!found) engine::log::Warning("Key {} has not been found in selected sound library", name);
  return found;
}

// The first sound for an index plays at once and opens a queue; while that queue lives, further
// sounds wait in it and their interval arguments are ignored. Three calls in one frame with
// minInterval 0.1 play now, after about 0.1 s and after about 0.2 s, provided maxInterval is
// longer than that.
void SoundManager::PlaySfxQueue(const SoundInfo* sound, int index, float minInterval, float maxInterval) {
  if (!sound) {
    engine::log::Warning("Trying to play null SoundInfo.");
    return;
  }
  if (auto it = m_sfxQueueDictionary.find(index); it != m_sfxQueueDictionary.end()) {
    // Stores a copy, so the caller's record may change or go away before its turn comes.
    it->second.queue.push_back(*sound);
    return;
  }
  SoundQueue queue;
  queue.minInterval = minInterval;
  queue.maxInterval = maxInterval;
  m_sfxQueueDictionary.emplace(index, std::move(queue));
  PlaySound(sound, PlaySoundOptions::Default(), 1.0f, 1.0f);
}

// Plays on a source of its own that is neither in the pool nor in m_sounds, so track and stop-all
// calls do not reach it. A new preview cuts off the one before.
void SoundManager::PreviewSound(const SoundInfo* sound) {
  if (!sound) {
    engine::log::Warning("Trying to play null SoundInfo.");
    return;
  }
  const SoundReading reading = ReadSound(*sound, m_random);
  auto clip = m_clips.Get(reading.clip);
  if (!clip) {
    engine::log::Warning("{} sound has no audio clip. Consider adding one.", sound->name);
    return;
  }
  // Created on the first preview and made again if the source has been destroyed since.
  if (!m_previewSource) m_previewSource = node().CreateChild("PreviewAudioSource")->AddComponent<engine::AudioSource>();
  engine::AudioSource* source = m_previewSource.get();
  source->Stop();
  source->SetClip(std::move(clip));
  source->SetVolume(reading.volume);
  source->SetPitch(reading.pitch);
  source->SetLoop(reading.loop);
  if (settingsInfo) source->SetOutputAudioMixerGroup(settingsInfo->GroupOf(sound->track));
  source->Play();
}

void SoundManager::StopPreview() {
  if (auto* source = m_previewSource.get()) source->Stop();
}

// ---------------------------------------------------------------------------------------------
// Per-sound control

void SoundManager::PauseSound(engine::AudioSource* source) {
  if (source) source->Pause();
}

void SoundManager::ResumeSound(engine::AudioSource* source) {
  if (source) source->UnPause();
}

void SoundManager::StopSound(engine::AudioSource* source) {
  if (source) source->Stop();
}

void SoundManager::FreeSound(engine::AudioSource* source) {
  if (!source) return;
  // Only the pool's own sources go back to it. Temporary ones and those supplied by a caller are
  // just stopped.
  if (m_pool.Contains(source)) {
    m_pool.FreeSound(source);
  } else {
    source->Stop();
  }
}

// ---------------------------------------------------------------------------------------------
// Tracks

template <class F>
void SoundManager::ForEachSound(F&& action) {
  // Copied: an action may free sources, and freeing never touches the set, but a caller's
  // callback might play a new sound.
  const std::vector<Sound> snapshot = m_sounds;
  for (const Sound& sound : snapshot) {
    // The snapshot holds references that read as empty once a source is destroyed, so those
    // entries are skipped.
    if (engine::AudioSource* source = sound.Source.get()) action(sound, *source);
  }
}

void SoundManager::PauseTrack(SoundManagerTracks track) {
  ForEachSound([track](const Sound& sound, engine::AudioSource& source) {
    if (sound.Track == track) source.Pause();
  });
}

void SoundManager::PlayTrack(SoundManagerTracks track) {
  ForEachSound([track](const Sound& sound, engine::AudioSource& source) {
    if (sound.Track != track) return;
    // Asked first, so a paused sound carries on where it was and does not reach Play. One that is
    // already playing matches neither branch.
    if (source.isPaused()) {
      source.UnPause();
    } else if (!source.isPlaying()) {
      source.Play();
    }
  });
}

void SoundManager::StopTrack(SoundManagerTracks track) {
  ForEachSound([track](const Sound& sound, engine::AudioSource& source) {
    if (sound.Track == track) source.Stop();
  });
}

void SoundManager::FreeTrack(SoundManagerTracks track) {
  ForEachSound([track](const Sound& sound, engine::AudioSource& source) {
    if (sound.Track != track) return;
    source.Stop();
    // Deactivates the node whether or not the source is from the pool. The entry stays in
    // m_sounds, for instance until PlaySound reuses the source.
    source.node().SetActive(false);
  });
}

void SoundManager::MuteTrack(SoundManagerTracks track) { ControlTrack(track, ControlTrackModes::Mute, 0.0f); }
void SoundManager::UnmuteTrack(SoundManagerTracks track) { ControlTrack(track, ControlTrackModes::Unmute, 0.0f); }
void SoundManager::SetVolumeTrack(SoundManagerTracks track, float volume) {
  ControlTrack(track, ControlTrackModes::SetVolume, volume);
}

// Changes the track's volume in the settings asset and touches no source, so it also applies to
// sounds started later on that track.
void SoundManager::ControlTrack(SoundManagerTracks track, ControlTrackModes trackMode, float volume) {
  if (!settingsInfo) {
    if (m_logWarnings) engine::log::Warning("SoundManager: no sound settings asset, track control ignored");
    return;
  }
  SoundManagerSettings& settings = settingsInfo->Settings;
  switch (trackMode) {
    case ControlTrackModes::SetVolume:
      settingsInfo->SetTrackVolume(track, volume);
      break;
    case ControlTrackModes::Mute:
      // Has to be saved before the volume goes to 0, or Unmute would have nothing to return to.
      settings.MutedVolume(track) = settingsInfo->MixerValue(track);
      settings.On(track) = false;
      settingsInfo->SetTrackVolume(track, 0.0f);
      break;
    case ControlTrackModes::Unmute:
      settings.On(track) = true;
      // The saved value is in the mixer's own scale while SetTrackVolume takes a normalized one,
      // hence the conversion.
      settingsInfo->SetTrackVolume(track, settingsInfo->MixerVolumeToNormalized(settings.MutedVolume(track)));
      break;
  }
  settingsInfo->GetTrackVolumes();
  if (settings.AutoSave) settingsInfo->SaveSoundSettings();
}

// ---------------------------------------------------------------------------------------------
// Fades

engine::Tween SoundManager::FadeTrack(SoundManagerTracks track, float duration, float initialVolume, float finalVolume,
                                      engine::Ease ease) {
  // One fade per track. The earlier one is killed first, since two fades would write the same
  // volume in turn. This is a reference, so the assignment below stores the new handle for the
  // next call.
  engine::Tween& running = m_trackFades[TrackIndex(track)];
  running.Kill();
  if (!settingsInfo) return {};
  // The fade keeps its own current value, starting at initialVolume, and does not read it back
  // from the mixer. It is shared because both lambdas outlive this call. The weak pointer lets the
  // settings asset go away while the fade still runs.
  auto value = std::make_shared<float>(initialVolume);
  std::weak_ptr<SoundManagerSettingsInfo> info = settingsInfo;
  running = engine::tween::To([value] { return *value; },
                              [value, info, track](float volume) {
                                *value = volume;
                                if (auto live = info.lock()) live->SetTrackVolume(track, volume);
                              },
                              finalVolume, duration)
                .SetEase(ease)
                .SetTarget(this);
  return running;
}

engine::Tween SoundManager::FadeAudioSource(engine::AudioSource* source, float duration, float initialVolume,
                                            float finalVolume, engine::Ease ease, std::function<void()> onFadeComplete) {
  if (!source) {
    // The callback runs even without a source, so a caller waiting for the end of the fade is not
    // left hanging.
    if (onFadeComplete) onFadeComplete();
    return {};
  }
  // Ends earlier tweens aimed at this source, so that two fades do not pull its volume in
  // different directions.
  engine::tween::KillTweensOf(source);
  source->SetVolume(initialVolume);
  if (!engine::TweenManager::instance()) {  // nothing would ever step the fade: end it at once
    source->SetVolume(finalVolume);
    if (onFadeComplete) onFadeComplete();
    return {};
  }
  // The source may be destroyed during the fade; through the Ref the getter then returns 0 and the
  // setter does nothing.
  engine::Ref<engine::AudioSource> ref(source);
  return engine::tween::To([ref] { return ref ? ref->volume() : 0.0f; },
                           [ref](float volume) {
                             if (ref) ref->SetVolume(volume);
                           },
                           finalVolume, duration)
      .SetEase(ease)
      .SetTarget(source)
      .OnComplete(std::move(onFadeComplete));
}

engine::Tween SoundManager::FadeOutAudioSource(engine::AudioSource* source, float duration, SoundControlMode mode,
                                               engine::Ease ease) {
  if (!source) return {};
  engine::Ref<engine::AudioSource> ref(source);
  engine::Ref<SoundManager> self(this);
  // Starts from the source's present volume, so fading out during a fade-in makes no jump. What
  // happens at silence depends on `mode`, and both Refs are asked again then because either object
  // may be gone.
  return FadeAudioSource(source, duration, source->volume(), 0.0f, ease, [ref, self, mode] {
    engine::AudioSource* live = ref.get();
    if (!live) return;
    switch (mode) {
      case SoundControlMode::Stop: live->Stop(); break;
      case SoundControlMode::Free:
        if (SoundManager* manager = self.get()) {
          manager->FreeSound(live);
        } else {
          // Without a manager there is no pool to return the source to, so it is only stopped.
          live->Stop();
        }
        break;
      case SoundControlMode::Pause: live->Pause(); break;
      case SoundControlMode::None: break;
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Everything

void SoundManager::SetMuteOfAll(bool mute) {
  ForEachSound([mute](const Sound&, engine::AudioSource& source) { source.SetMute(mute); });
}

// Static and given a Ref, because the manager can be destroyed during the wait; it is looked up
// again afterwards.
engine::Routine SoundManager::MuteAllSoundsCR(float delay, bool mute, engine::Ref<SoundManager> manager) {
  co_await engine::WaitForSecondsRealtime{delay};
  if (SoundManager* live = manager.get()) live->SetMuteOfAll(mute);
}

engine::Routine SoundManager::UnmuteAllAfterCR(float seconds, engine::Ref<SoundManager> manager) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (SoundManager* live = manager.get()) live->SetMuteOfAll(false);
}

engine::Routine SoundManager::DestroyAfterCR(float seconds, engine::Ref<engine::Node> node) {
  co_await engine::WaitForSecondsRealtime{seconds};
  // The node may already have gone, for instance with its scene, before the time is up.
  if (engine::Node* live = node.get()) engine::Destroy(live);
}

void SoundManager::MuteAllSounds(bool mute) { MuteAllSoundsCoroutine(0.0f, mute); }

engine::RoutineHandle SoundManager::MuteAllSoundsCoroutine(float delay, bool mute) {
  // Without a delay the change takes effect before the call returns and the handle is empty;
  // MuteAllSounds relies on this.
  if (delay <= 0.0f) {
    SetMuteOfAll(mute);
    return {};
  }
  return StartCoroutine(MuteAllSoundsCR(delay, mute, this));
}

void SoundManager::PauseAllSounds() {
  ForEachSound([](const Sound&, engine::AudioSource& source) {
    if (source.isActiveAndEnabled()) source.Pause();
  });
}

void SoundManager::PlayAllSounds() {
  ForEachSound([](const Sound&, engine::AudioSource& source) {
    // Resumes paused sounds only. Unlike PlayTrack it does not start stopped ones again.
    if (source.isActiveAndEnabled() && source.isPaused()) source.UnPause();
  });
}

void SoundManager::StopAllSounds() {
  ForEachSound([](const Sound&, engine::AudioSource& source) {
    if (source.isActiveAndEnabled()) source.Stop();
  });
}

void SoundManager::FreeAllSounds() {
  ForEachSound([this](const Sound&, engine::AudioSource& source) { FreeSound(&source); });
  // Persistent sounds are freed and forgotten here as well.
  m_sounds.clear();
}

void SoundManager::FreeAllSoundsButPersistent() {
  ForEachSound([this](const Sound& sound, engine::AudioSource& source) {
    if (!sound.Persistent) FreeSound(&source);
  });
  // Keeps an entry only if it is persistent and its source still exists, so such sounds stay under
  // control in the next scene.
  std::erase_if(m_sounds, [](const Sound& sound) { return !sound.Persistent || !sound.Source; });
}

engine::AudioSource* SoundManager::FindByID(int32_t ID) const {
  for (const Sound& sound : m_sounds) {
    // IDs are not checked for being unique: the oldest entry wins, and sounds played without an ID
    // share 0.
    if (sound.ID == ID) return sound.Source.get();
  }
  return nullptr;
}

}  // namespace Tolvek
