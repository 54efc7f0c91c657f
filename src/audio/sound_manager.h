// The game's one audio service for the whole run (a second instance destroys itself). It plays
// sounds on a pool of reusable sources, routes each to a track (mixer group), keeps the track
// volumes and on flags through its settings asset (sound.settings), and pauses, resumes, stops,
// mutes and fades per sound, per track and for everything.
//
//   SoundManager::instance()->PlaySound(SoundKeys::UI::ClickBtn.get(), 1.0f, 1.0f);
//
// Create it with CreateAudioServices (audio_services.h), which sets the library and the settings
// before it wakes. When created it fills the pool, resolves SoundKeys from the library and starts
// watching for scene loads; every scene load frees the sounds that are not `Persistent`. When it
// starts it loads the saved settings if `AutoLoad` is set.
//
// The set of started sounds (`sounds()`) keeps one entry per play until the sounds are freed in
// bulk; an entry also goes when its pool source is handed to a new sound, so that track and ID
// operations never reach a sound that merely reuses the source.
//
// Timers: pool sources of one-shots go back to the pool after the clip's length of real time;
// fades run on game time (they hold still while an advertisement sets the time scale to 0).
// Main thread only.
#pragma once

#include "audio/audio_pool.h"
#include "audio/play_sound_options.h"
#include "audio/sound_clip_cache.h"
#include "audio/sound_library.h"
#include "audio/sound_manager_settings.h"
#include "platform/scene/scene_singleton.h"
#include "platform/tween/tween.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class AudioMixerGroup;
class Scene;
}  // namespace engine

namespace Tolvek {

class SoundManager;

// Sounds of one queue key played one after the other, at least `minInterval` apart, for at most
// `maxInterval` seconds after the queue was made.
struct SoundQueue {
  std::deque<SoundInfo> queue;  // copies: a queued sound outlives its caller's record
  float minInterval = 0.0f;
  float maxInterval = 0.0f;
  float intervalTime = 0.0f;  // since the last sound
  float totalTime = 0.0f;     // since the queue was made
};

class SoundManager : public engine::SceneSingleton<SoundManager> {
 public:
  enum class ControlTrackModes { Mute = 0, Unmute = 1, SetVolume = 2 };
  enum class SoundControlMode { Stop = 0, Free = 1, Pause = 2, None = 3 };

  SoundManager();
  SoundManager(const SoundManager& other);
  ~SoundManager() override;

  // --- authored
  bool m_logWarnings = true;
  std::shared_ptr<SoundLibrairyInfo> soundLibrary;
  std::shared_ptr<SoundManagerSettingsInfo> settingsInfo;
  int AudioSourcePoolSize = 10;
  bool PoolCanExpand = true;

  // --- virtual operations
  virtual void InitializeSoundManager();
  virtual engine::AudioSource* PlaySound(std::shared_ptr<const engine::AudioClip> audioClip,
                                         SoundManagerTracks soundManagerTrack, glm::vec3 location, bool loop, float volume,
                                         int32_t ID, bool fade, float fadeInitialVolume, float fadeDuration,
                                         engine::Ease fadeEase, bool persistent, bool forceKeepSource,
                                         engine::AudioSource* recycleAudioSource, engine::AudioMixerGroup* audioGroup,
                                         float pitch, float panStereo, float spatialBlend, bool soloAllTracks,
                                         bool autoUnSoloOnEnd, bool bypassEffects, bool bypassListenerEffects,
                                         bool bypassReverbZones, int32_t priority, float reverbZoneMix,
                                         float dopplerLevel, int32_t spread, engine::AudioRolloffMode rolloffMode,
                                         float minDistance, float maxDistance, float delay);
  virtual void PauseSound(engine::AudioSource* source);
  virtual void ResumeSound(engine::AudioSource* source);
  virtual void StopSound(engine::AudioSource* source);
  virtual void FreeSound(engine::AudioSource* source);
  virtual void MuteTrack(SoundManagerTracks track);
  virtual void UnmuteTrack(SoundManagerTracks track);
  virtual void SetVolumeTrack(SoundManagerTracks track, float volume);
  virtual void PauseTrack(SoundManagerTracks track);
  // Resumes the track's paused sounds and plays its stopped ones again.
  virtual void PlayTrack(SoundManagerTracks track);
  virtual void StopTrack(SoundManagerTracks track);
  virtual void FreeTrack(SoundManagerTracks track);
  virtual void ControlTrack(SoundManagerTracks track, ControlTrackModes trackMode, float volume);
  virtual engine::Tween FadeTrack(SoundManagerTracks track, float duration, float initialVolume, float finalVolume,
                                  engine::Ease ease);
  virtual engine::Tween FadeAudioSource(engine::AudioSource* source, float duration, float initialVolume,
                                        float finalVolume, engine::Ease ease, std::function<void()> onFadeComplete);
  virtual engine::Tween FadeOutAudioSource(engine::AudioSource* source, float duration, SoundControlMode mode,
                                           engine::Ease ease);
  virtual void MuteAllSounds(bool mute);
  virtual engine::RoutineHandle MuteAllSoundsCoroutine(float delay, bool mute);
  // Pause and resume act on the started sounds whose source is active and enabled (the ad flow
  // brackets an advertisement with them). PlayAllSounds resumes paused sounds only: a sound that
  // ended before the pause does not start again.
  virtual void PauseAllSounds();
  virtual void PlayAllSounds();
  virtual void StopAllSounds();
  virtual void FreeAllSounds();
  virtual void FreeAllSoundsButPersistent();
  virtual engine::AudioSource* FindByID(int32_t ID) const;
  virtual void OnSceneLoaded(engine::Scene& scene);

  // --- plays
  engine::AudioSource* PlaySound(const SoundInfo* soundInfo, float volumeMultiplier = 1.0f, float pitchMultiplier = 1.0f);
  engine::AudioSource* PlaySound(const SoundInfo* soundInfo, engine::AudioSource* specificAudioSourceToKeep,
                                 float volumeMultiplier, float pitchMultiplier);
  engine::AudioSource* PlaySound(const SoundInfo* soundInfo, const PlaySoundOptions& options, float volumeMultiplier,
                                 float pitchMultiplier);
  engine::AudioSource* PlaySound(std::shared_ptr<const engine::AudioClip> audioClip, const PlaySoundOptions& options);
  // The library record named `name`; logs "Key <name> has not been found in selected sound
  // library" and returns nullptr when there is none.
  std::shared_ptr<SoundInfo> FindKey(std::string_view name) const;
  // Queues `sound` under `index` (a new queue plays it at once).
  void PlaySfxQueue(const SoundInfo* sound, int index, float minInterval, float maxInterval);
  // The library editor's listening aid: one sound at a time on a source of its own.
  void PreviewSound(const SoundInfo* sound);
  void StopPreview();

  // --- state
  const std::vector<Sound>& sounds() const { return m_sounds; }
  const AudioPool& pool() const { return m_pool; }
  const std::map<int, SoundQueue>& sfxQueueDictionary() const { return m_sfxQueueDictionary; }
  engine::Node* lastTemporarySource() const { return m_lastTemporarySource.get(); }
  // Clips of the records, loaded on first use (the library's at creation).
  SoundClipCache& clips() { return m_clips; }
  void SetRandomSeed(uint32_t seed) { m_random.seed(seed); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  class SceneWatch;
  static engine::Routine UnmuteAllAfterCR(float seconds, engine::Ref<SoundManager> manager);
  static engine::Routine DestroyAfterCR(float seconds, engine::Ref<engine::Node> node);
  static engine::Routine MuteAllSoundsCR(float delay, bool mute, engine::Ref<SoundManager> manager);
  void SetMuteOfAll(bool mute);
  void CheckSceneLoaded();
  engine::AudioSource* CreateTemporarySource(const engine::AudioClip& clip);
  // Drops the entries of `source` (it is about to play another sound) and those whose source is gone.
  void ForgetEntriesOf(const engine::AudioSource* source);
  template <class F>
  void ForEachSound(F&& action);

  AudioPool m_pool;
  std::vector<Sound> m_sounds;
  engine::Ref<engine::Node> m_lastTemporarySource;
  engine::Ref<engine::AudioSource> m_previewSource;
  std::map<int, SoundQueue> m_sfxQueueDictionary;
  std::array<engine::Tween, 4> m_trackFades{};
  SoundClipCache m_clips;
  std::mt19937 m_random{std::random_device{}()};
  std::unique_ptr<SceneWatch> m_sceneWatch;
  const engine::Scene* m_lastScene = nullptr;
  std::string m_lastSceneName;
};

}  // namespace Tolvek
