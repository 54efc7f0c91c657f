/*
 * Maps a track to its volume, on flag and mixer parameter, converts the settings to and from a
 * named-member class stream, and keeps them in step with the audio mixer and a file in the data
 * folder. Loading runs from file bytes to class object to settings, and only a record that passes
 * every check replaces the current values and is pushed to the mixer. Saving takes the opposite
 * path and ends in an atomic write. Settings hold volumes on a linear scale while the mixer takes
 * decibels, so each exchange with it goes through the two conversions at the end.
 */
#include "audio/sound_manager_settings.h"

#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_mixer.h"
#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/log/log.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <cmath>
#include <system_error>

namespace Tolvek {

// ---------------------------------------------------------------------------------------------
// Per-track fields

namespace {
// Picks the member of `track`; Sfx is the fallback for a value outside the enumeration.
template <class Self, class T>
auto& Pick(Self& self, SoundManagerTracks track, T SoundManagerSettings::*master, T SoundManagerSettings::*music,
           T SoundManagerSettings::*sfx, T SoundManagerSettings::*ui) {
  // One body serves the const and the non-const accessors: Self carries the constness, so the
  // returned reference is read-only for a const object and writable otherwise. With no default
  // case, a compiler can warn when a new track is not handled here.
  switch (track) {
    case SoundManagerTracks::Master: return self.*master;
    case SoundManagerTracks::Music: return self.*music;
    case SoundManagerTracks::UI: return self.*ui;
    case SoundManagerTracks::Sfx: break;
  }
  return self.*sfx;
}
using S = SoundManagerSettings;
}  // namespace

// Returns a reference into the settings, so an assignment such as Volume(track) = x in
// SetTrackVolume changes the stored field itself.
float& S::Volume(SoundManagerTracks t) { return Pick(*this, t, &S::MasterVolume, &S::MusicVolume, &S::SfxVolume, &S::UIVolume); }
float S::Volume(SoundManagerTracks t) const {
  return Pick(*this, t, &S::MasterVolume, &S::MusicVolume, &S::SfxVolume, &S::UIVolume);
}
bool& S::On(SoundManagerTracks t) { return Pick(*this, t, &S::MasterOn, &S::MusicOn, &S::SfxOn, &S::UIOn); }
bool S::On(SoundManagerTracks t) const { return Pick(*this, t, &S::MasterOn, &S::MusicOn, &S::SfxOn, &S::UIOn); }
float& S::MutedVolume(SoundManagerTracks t) {
  return Pick(*this, t, &S::MutedMasterVolume, &S::MutedMusicVolume, &S::MutedSfxVolume, &S::MutedUIVolume);
}
const std::string& S::Parameter(SoundManagerTracks t) const {
  return Pick(*this, t, &S::MasterVolumeParameter, &S::MusicVolumeParameter, &S::SfxVolumeParameter,
              &S::UIVolumeParameter);
}

// ---------------------------------------------------------------------------------------------
// Stream form

namespace {

using engine::nrbf::Member;

// The members in the order the file lists them.
template <class Visitor>
void VisitMembers(SoundManagerSettings& s, Visitor&& visit) {
  // Writing and reading both go through this list, so a member added here is covered in both
  // directions. The strings are the names looked up in saved files: with a changed string, the
  // value in an existing file is no longer found.
  visit("OverrideMixerSettings", s.OverrideMixerSettings);
  visit("MasterVolumeParameter", s.MasterVolumeParameter);
  visit("MusicVolumeParameter", s.MusicVolumeParameter);
  visit("SfxVolumeParameter", s.SfxVolumeParameter);
  visit("UIVolumeParameter", s.UIVolumeParameter);
  visit("MasterVolume", s.MasterVolume);
  visit("MasterOn", s.MasterOn);
  visit("MutedMasterVolume", s.MutedMasterVolume);
  visit("MusicVolume", s.MusicVolume);
  visit("MusicOn", s.MusicOn);
  visit("MutedMusicVolume", s.MutedMusicVolume);
  visit("SfxVolume", s.SfxVolume);
  visit("SfxOn", s.SfxOn);
  visit("MutedSfxVolume", s.MutedSfxVolume);
  visit("UIVolume", s.UIVolume);
  visit("UIOn", s.UIOn);
  visit("MutedUIVolume", s.MutedUIVolume);
  visit("AutoLoad", s.AutoLoad);
  visit("AutoSave", s.AutoSave);
}

// The argument only selects the overload; its value is not read. The result goes into the error
// text of FromClassObject.
const char* TypeName(const bool&) { return "Boolean"; }
const char* TypeName(const float&) { return "Single"; }
const char* TypeName(const std::string&) { return "String"; }

}  // namespace

engine::nrbf::ClassObject ToClassObject(const SoundManagerSettings& settings) {
  engine::nrbf::ClassObject object;
  object.name = kSoundSettingsClassName;
  object.libraryName = kSoundSettingsLibraryName;
  // VisitMembers takes a mutable reference because reading fills the members through it, so
  // writing works on a copy of the const input.
  SoundManagerSettings copy = settings;
  VisitMembers(copy, [&](const char* name, auto& value) {
    using T = std::decay_t<decltype(value)>;
    // Decided at compile time for each member type. Whatever is neither bool nor float lands in
    // the String branch, so a member of another type needs its own branch here, and its own
    // TypeName.
    if constexpr (std::is_same_v<T, bool>) {
      object.members.push_back(Member::Boolean(name, value));
    } else if constexpr (std::is_same_v<T, float>) {
      object.members.push_back(Member::Single(name, value));
    } else {
      object.members.push_back(Member::String(name, value));
    }
  });
  return object;
}

engine::Result<SoundManagerSettings> FromClassObject(const engine::nrbf::ClassObject& object) {
  if (object.name != kSoundSettingsClassName) {
    return engine::Result<SoundManagerSettings>::Failure("the root object is a \"" + object.name + "\", expected a \"" +
                                                         kSoundSettingsClassName + "\"");
  }
  SoundManagerSettings settings;
  std::string error;
  VisitMembers(settings, [&](const char* name, auto& value) {
    // The visitor cannot leave the walk early, so the remaining members are skipped once an error
    // is set. The message therefore names the first bad member in list order.
    if (!error.empty()) return;
    const auto lookup = object.Get(name, value);
    // Only a wrong type is an error; a member absent from the stream is accepted. Null is told
    // apart just to give a clearer message.
    if (lookup == engine::nrbf::Lookup::WrongType) {
      const engine::nrbf::Member* member = object.Find(name);
      const bool isNull = member && std::holds_alternative<engine::nrbf::Null>(member->value);
      error = std::string("member ") + name + (isNull ? " is null" : " is not a " + std::string(TypeName(value)));
      return;
    }
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) {
      // A stored float can hold NaN or infinity. One such value fails the whole record, so it
      // never reaches the decibel conversion or the mixer.
      if (lookup == engine::nrbf::Lookup::Found && !std::isfinite(value)) {
        error = std::string("member ") + name + " is not a finite number";
      }
    }
  });
  if (!error.empty()) return engine::Result<SoundManagerSettings>::Failure(error);
  return engine::Result<SoundManagerSettings>::Success(std::move(settings));
}

// ---------------------------------------------------------------------------------------------
// Settings asset

std::shared_ptr<SoundManagerSettingsInfo> SoundManagerSettingsInfo::ForEngine(engine::AudioEngine& engine) {
  auto info = std::make_shared<SoundManagerSettingsInfo>();
  // Shares the engine core's life so that the mixer outlives every holder of these settings.
  info->TargetAudioMixer = std::shared_ptr<engine::AudioMixer>(engine.core(), &engine.mixer());
  // Plain pointers to the groups of this engine's mixer, which TargetAudioMixer keeps alive.
  // Replacing TargetAudioMixer does not update them.
  info->MasterAudioMixerGroup = &engine.mixer().master();
  info->MusicAudioMixerGroup = &engine.mixer().music();
  info->SfxAudioMixerGroup = &engine.mixer().sfx();
  info->UIAudioMixerGroup = &engine.mixer().ui();
  return info;
}

engine::AudioMixerGroup* SoundManagerSettingsInfo::GroupOf(SoundManagerTracks track) const {
  switch (track) {
    case SoundManagerTracks::Master: return MasterAudioMixerGroup;
    case SoundManagerTracks::Music: return MusicAudioMixerGroup;
    case SoundManagerTracks::UI: return UIAudioMixerGroup;
    case SoundManagerTracks::Sfx: break;
  }
  return SfxAudioMixerGroup;
}

// An empty path means there is no data folder; saving, loading and SaveFilePath each test for it.
std::filesystem::path SoundManagerSettingsInfo::SaveFolder() {
  const auto& root = engine::DataFolder::Path();
  if (root.empty()) return {};
  return root / "SavedData" / "SoundManager";
}

std::filesystem::path SoundManagerSettingsInfo::SaveFilePath() const {
  const auto folder = SaveFolder();
  // Appending the name to an empty folder would give a bare relative path, pointing into the
  // working directory. Keeping it empty lets ResetSoundSettings see that there is nothing to
  // delete.
  return folder.empty() ? folder : folder / m_saveFileName;
}

engine::Status SoundManagerSettingsInfo::SaveSoundSettings() {
  const auto folder = SaveFolder();
  if (folder.empty()) {
    auto status = engine::Status::Failure("Sound settings not saved: " + engine::DataFolder::Check().Error());
    engine::log::Error("{}", status.Error());
    return status;
  }
  std::error_code error;
  // Creates missing parent folders too, and an existing folder is not an error. The error_code
  // form reports failure without throwing.
  std::filesystem::create_directories(folder, error);
  if (error) {
    auto status = engine::Status::Failure("Sound settings not saved: cannot create \"" + folder.string() +
                                          "\": " + error.message(), error);
    engine::log::Error("{}", status.Error());
    return status;
  }
  // The current Settings are written as they stand; the mixer is not read first. Call
  // GetTrackVolumes beforehand if its levels should be stored.
  auto status = engine::WriteFileAtomically(SaveFilePath(), engine::nrbf::WriteClassStream(ToClassObject(Settings)));
  if (!status) engine::log::Error("Sound settings not saved: {}", status.Error());
  return status;
}

SoundSettingsLoad SoundManagerSettingsInfo::LoadSoundSettings() {
  const auto folder = SaveFolder();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return SoundSettingsLoad::Missing;
  const auto path = SaveFilePath();
  // Done before the existence test, so leftovers are dealt with even when the settings file itself
  // is absent.
  engine::RemoveStaleTemporaries(path);
  if (!std::filesystem::exists(path, error)) return SoundSettingsLoad::Missing;

  std::string problem;
  std::optional<SoundManagerSettings> loaded;
  // Each step runs only if the one before it succeeded, and bytes and stream stay in scope down
  // the chain. The first failure fills problem and leaves loaded empty.
  if (auto bytes = engine::ReadFile(path, engine::FileKind::Preferences); !bytes) {
    problem = bytes.Error();
  } else if (auto stream = engine::nrbf::ReadClassStream(bytes.Value()); !stream) {
    problem = path.string() + ": " + stream.Error().Describe();
  } else if (auto record = FromClassObject(stream.Value()); !record) {
    problem = path.string() + ": " + record.Error();
  } else {
    loaded = std::move(record).Value();
  }
  if (!loaded) {
    // Numbered, so an earlier damaged copy is never overwritten.
    auto aside = engine::SetFileAside(path);
    if (!aside) {
      engine::log::Error("Sound settings unreadable, defaults kept ({}): {}", aside.Error(), problem);
    } else {
      engine::log::Error("Sound settings unreadable, set aside as \"{}\" and defaults kept: {}",
                         aside.Value().filename().string(), problem);
    }
    return SoundSettingsLoad::Corrupt;
  }
  // Reached only with a complete record, so a failed load leaves Settings and the mixer untouched.
  // With OverrideMixerSettings and AutoSave both set, applying the volumes also writes the file
  // again.
  Settings = *loaded;
  ApplyTrackVolumes();
  return SoundSettingsLoad::Loaded;
}

// Deletes the saved file only; Settings in memory and the mixer levels stay as they are. A file
// that does not exist is not reported as an error.
void SoundManagerSettingsInfo::ResetSoundSettings() {
  const auto path = SaveFilePath();
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) engine::log::Error("Sound settings file \"{}\" could not be deleted: {}", path.string(), error.message());
}

void SoundManagerSettingsInfo::SetTrackVolume(SoundManagerTracks track, float volume) {
  // Zero has no finite decibel value and a negative number has no logarithm, so both become the
  // minimal volume before the conversion.
  if (!(volume > 0.0f)) volume = SoundManagerSettings::MinimalVolume;  // also NaN
  volume = std::min(volume, SoundManagerSettings::MaximalVolume);
  if (TargetAudioMixer) TargetAudioMixer->SetFloat(Settings.Parameter(track), NormalizedToMixerVolume(volume));
  // Stores the limited value, even without a mixer. The on flag is neither consulted nor changed,
  // so calling this for a track that is off makes it audible in the mixer.
  Settings.Volume(track) = volume;
}

// Falls back to the stored volume, converted to decibels, when there is no mixer or it does not
// yield the parameter. GetTrackVolume then gives back the stored volume, apart from rounding.
float SoundManagerSettingsInfo::MixerValue(SoundManagerTracks track) const {
  float decibels = 0.0f;
  if (TargetAudioMixer && TargetAudioMixer->GetFloat(Settings.Parameter(track), decibels)) return decibels;
  return NormalizedToMixerVolume(Settings.Volume(track));
}

float SoundManagerSettingsInfo::GetTrackVolume(SoundManagerTracks track) { return MixerVolumeToNormalized(MixerValue(track)); }

// Overwrites the stored volumes with the mixer's levels and leaves the on flags alone. A track
// held at -80 dB is stored as 0.0001.
void SoundManagerSettingsInfo::GetTrackVolumes() {
  for (auto track : {SoundManagerTracks::Master, SoundManagerTracks::Music, SoundManagerTracks::Sfx, SoundManagerTracks::UI}) {
    Settings.Volume(track) = GetTrackVolume(track);
  }
}

void SoundManagerSettingsInfo::ApplyTrackVolumes() {
  // Returns before the save at the end as well, so without the override nothing is written to the
  // mixer or to disk.
  if (!Settings.OverrideMixerSettings) return;
  constexpr SoundManagerTracks kOrder[] = {SoundManagerTracks::Master, SoundManagerTracks::Music, SoundManagerTracks::Sfx,
                                           SoundManagerTracks::UI};
  for (auto track : kOrder) SetTrackVolume(track, Settings.Volume(track));
  // Must follow the volume pass, which writes an audible level for tracks that are off too. Only
  // the mixer is lowered here: a track that is off with volume 0.5 keeps 0.5 in Settings for when
  // it is turned on again.
  for (auto track : kOrder) {
    if (!Settings.On(track) && TargetAudioMixer) TargetAudioMixer->SetFloat(Settings.Parameter(track), -80.0f);
  }
  if (Settings.AutoSave) SaveSoundSettings();
}

// Volume 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. The input must be above zero.
float SoundManagerSettingsInfo::NormalizedToMixerVolume(float normalizedVolume) const {
  return 20.0f * std::log10(normalizedVolume);
}

// Inverse of NormalizedToMixerVolume: 0 dB gives 1, -20 dB gives 0.1 and -80 dB gives 0.0001, so
// the result never falls below zero.
float SoundManagerSettingsInfo::MixerVolumeToNormalized(float mixerVolume) const {
  return std::pow(10.0f, mixerVolume / 20.0f);
}

}  // namespace Tolvek
