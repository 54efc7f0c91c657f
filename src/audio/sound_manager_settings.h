// The player's sound settings: per track a volume and an on flag, the mixer parameter names, and
// whether they load at start and save on every change. `SoundManagerSettingsInfo` applies them
// to the mixer and keeps them in the file "sound.settings" (SavedData/SoundManager/ in the data
// folder), an MS-NRBF stream whose root object is the `Tolvek.SoundManagerSettings` record.
//
// Volumes are normalised (1 = 0 dB); the mixer takes decibels: 20·log10(v). A volume of 0 or less
// is stored as 0.0001 (−80 dB, silence). A file that cannot be read is reported (file, byte
// offset, problem), renamed to "sound.settings.corrupt" so that it is not lost, and the defaults
// stay. Main thread only.
#pragma once

#include "config/sound_info.h"
#include "platform/device/result.h"
#include "platform/nrbf/records.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class AudioEngine;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace Tolvek {

struct SoundManagerSettings {
  static constexpr float MinimalVolume = 0.0001f;
  static constexpr float MaximalVolume = 10.0f;
  static constexpr float DefaultVolume = 1.0f;

  bool OverrideMixerSettings = true;
  std::string MasterVolumeParameter = "MasterVolume";
  std::string MusicVolumeParameter = "MusicVolume";
  std::string SfxVolumeParameter = "SfxVolume";
  std::string UIVolumeParameter = "UIVolume";
  float MasterVolume = DefaultVolume;
  bool MasterOn = true;
  float MutedMasterVolume = 0.0f;  // decibels, remembered at mute
  float MusicVolume = DefaultVolume;
  bool MusicOn = true;
  float MutedMusicVolume = 0.0f;
  float SfxVolume = DefaultVolume;
  bool SfxOn = true;
  float MutedSfxVolume = 0.0f;
  float UIVolume = DefaultVolume;
  bool UIOn = true;
  float MutedUIVolume = 0.0f;
  bool AutoLoad = true;
  bool AutoSave = false;

  // The per-track fields.
  float& Volume(SoundManagerTracks track);
  float Volume(SoundManagerTracks track) const;
  bool& On(SoundManagerTracks track);
  bool On(SoundManagerTracks track) const;
  float& MutedVolume(SoundManagerTracks track);
  const std::string& Parameter(SoundManagerTracks track) const;

  bool operator==(const SoundManagerSettings&) const = default;

};

// The stream form of the record.
inline constexpr const char* kSoundSettingsClassName = "Tolvek.SoundManagerSettings";
inline constexpr const char* kSoundSettingsLibraryName = "Tumbledown, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
engine::nrbf::ClassObject ToClassObject(const SoundManagerSettings& settings);
// Members are restored by name; missing ones keep their default, unknown ones are ignored. A
// member of the wrong type, a null string or a volume that is not a finite number is an error
// naming the member.
engine::Result<SoundManagerSettings> FromClassObject(const engine::nrbf::ClassObject& object);

enum class SoundSettingsLoad { Loaded, Missing, Corrupt };

class SoundManagerSettingsInfo {
 public:
  SoundManagerSettingsInfo() = default;
  virtual ~SoundManagerSettingsInfo() = default;

  // Settings bound to the mixer of `engine` (kept alive with it) and its four groups.
  static std::shared_ptr<SoundManagerSettingsInfo> ForEngine(engine::AudioEngine& engine);

  std::shared_ptr<engine::AudioMixer> TargetAudioMixer;
  engine::AudioMixerGroup* MasterAudioMixerGroup = nullptr;
  engine::AudioMixerGroup* MusicAudioMixerGroup = nullptr;
  engine::AudioMixerGroup* SfxAudioMixerGroup = nullptr;
  engine::AudioMixerGroup* UIAudioMixerGroup = nullptr;
  SoundManagerSettings Settings;

  const std::string& saveFileName() const { return m_saveFileName; }
  // "SavedData/SoundManager" below the data folder; empty when the data folder is unavailable.
  static std::filesystem::path SaveFolder();
  std::filesystem::path SaveFilePath() const;

  virtual engine::Status SaveSoundSettings();
  virtual SoundSettingsLoad LoadSoundSettings();
  virtual void ResetSoundSettings();
  virtual void SetTrackVolume(SoundManagerTracks track, float volume);
  virtual float GetTrackVolume(SoundManagerTracks track);
  virtual void GetTrackVolumes();
  virtual void ApplyTrackVolumes();
  virtual float NormalizedToMixerVolume(float normalizedVolume) const;
  virtual float MixerVolumeToNormalized(float mixerVolume) const;

  // The track's parameter as the mixer has it now, in decibels (the stored volume converted when
  // no mixer is bound or the parameter is unknown).
  float MixerValue(SoundManagerTracks track) const;
  // The group a track's sounds go to (nullptr when not bound).
  engine::AudioMixerGroup* GroupOf(SoundManagerTracks track) const;

 private:
  std::string m_saveFileName = "sound.settings";
};

}  // namespace Tolvek
