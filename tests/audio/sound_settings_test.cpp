// The sound settings: track volumes on the mixer, mute and unmute, and the file sound.settings
// (its MS-NRBF layout, round trip, defaults, and unreadable files set aside).
#include "audio_fixture.h"

#include "platform/audio/audio_mixer.h"
#include "platform/device/atomic_file.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <cmath>
#include <filesystem>

using namespace audio_test;
using Tolvek::SoundManagerSettings;
using Tolvek::SoundManagerSettingsInfo;
using Tolvek::SoundManagerTracks;
using Tolvek::SoundSettingsLoad;
using engine::log::Level;
namespace nrbf = engine::nrbf;

namespace {

// Checks the sound settings: how track volumes reach the mixer as decibels, how they are saved to
// sound.settings and read back, and what a bad file leads to. All settings objects here are made
// for the same engine, so a test can save through one object, load through another or through a
// manager, and read the result from the shared mixer. Decibels shows what was really applied
// there, and WriteFile puts chosen bytes where LoadSoundSettings looks. A failed load leaves the
// settings in memory as they were.
class SoundSettingsTest : public AudioWorld {
 protected:
  // The start value 123 lies outside the -80 to 20 dB a track can take, so a lookup that fails and
  // leaves it in place also fails the caller's comparison.
  float Decibels(const char* parameter) {
    float value = 123.0f;
    EXPECT_TRUE(audio.mixer().GetFloat(parameter, value)) << parameter;
    return value;
  }
  std::filesystem::path FilePath() const { return temp.path() / "SavedData" / "SoundManager" / "sound.settings"; }
  // Creates the directories first, because a test may write here before anything was saved. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void WriteFile(const std::string& bytes) {
    std::filesystem::create_directories(FilePath().parent_path());
    ASSERT_TRUE(engine::WriteFileAtomically(FilePath(), bytes));
  }

  // Initialized after the AudioWorld base has been constructed, so the audio member it is given
  // already exists.
  std::shared_ptr<SoundManagerSettingsInfo> info = SoundManagerSettingsInfo::ForEngine(audio);
};

TEST_F(SoundSettingsTest, TheFileIsOneClassRecordWithTheMembersInOrder) {
  ASSERT_TRUE(info->SaveSoundSettings());
  auto bytes = engine::ReadFile(FilePath());
  ASSERT_TRUE(bytes);
  const std::string& data = bytes.Value();
  // The header fills the first 17 bytes, one for the record type and four integers of 4 bytes
  // each, so the library record begins at index 17. This check keeps that access in range.
  ASSERT_GT(data.size(), 18u);
  EXPECT_EQ(data[0], 0x00) << "serialization header first";
  EXPECT_EQ(data[17], 0x0C) << "then the library record";
  EXPECT_EQ(data.back(), 0x0B) << "and the end of the message last";

  auto stream = nrbf::ReadClassStream(data);
  ASSERT_TRUE(stream) << stream.Error().Describe();
  const nrbf::ClassObject& object = stream.Value();
  EXPECT_EQ(object.name, "Tolvek.SoundManagerSettings");
  EXPECT_EQ(object.libraryName, Tolvek::kSoundSettingsLibraryName);
  // Order matters as well as name and type, since the loop compares by index. Strings are a binary
  // type of their own and so carry no primitive type.
  const struct {
    const char* name;
    nrbf::BinaryType binary;
    nrbf::PrimitiveType primitive;
  } expected[] = {
      {"OverrideMixerSettings", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"MasterVolumeParameter", nrbf::BinaryType::String, nrbf::PrimitiveType::None},
      {"MusicVolumeParameter", nrbf::BinaryType::String, nrbf::PrimitiveType::None},
      {"SfxVolumeParameter", nrbf::BinaryType::String, nrbf::PrimitiveType::None},
      {"UIVolumeParameter", nrbf::BinaryType::String, nrbf::PrimitiveType::None},
      {"MasterVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"MasterOn", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"MutedMasterVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"MusicVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"MusicOn", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"MutedMusicVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"SfxVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"SfxOn", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"MutedSfxVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"UIVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"UIOn", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"MutedUIVolume", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Single},
      {"AutoLoad", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
      {"AutoSave", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean},
  };
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(object.members.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(object.members[i].name, expected[i].name);
    EXPECT_EQ(object.members[i].binaryType, expected[i].binary);
    EXPECT_EQ(object.members[i].primitiveType, expected[i].primitive);
  }
  std::string parameter;
  EXPECT_EQ(object.Get("SfxVolumeParameter", parameter), nrbf::Lookup::Found);
  EXPECT_EQ(parameter, "SfxVolume");
}

TEST_F(SoundSettingsTest, SavedSettingsComeBackAndAreApplied) {
  info->Settings.MusicVolume = 0.25f;
  info->Settings.SfxOn = false;
  info->Settings.MutedSfxVolume = -6.0f;
  info->Settings.UIVolume = 0.5f;
  info->Settings.AutoSave = true;
  ASSERT_TRUE(info->SaveSoundSettings());

  // A second object starts from the defaults, so whatever matches afterwards must have come from
  // the file.
  auto fresh = SoundManagerSettingsInfo::ForEngine(audio);
  ASSERT_EQ(fresh->LoadSoundSettings(), SoundSettingsLoad::Loaded);
  EXPECT_EQ(fresh->Settings, info->Settings);
  // 20 * log10(0.25) is -12.041 dB, and 0.5 gives -6.0206 dB.
  EXPECT_NEAR(Decibels("MusicVolume"), -12.041f, 1e-3f);
  EXPECT_NEAR(Decibels("UIVolume"), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(Decibels("SfxVolume"), -80.0f) << "a track that is off is silent";
  EXPECT_FLOAT_EQ(Decibels("MasterVolume"), 0.0f);
}

TEST_F(SoundSettingsTest, WithoutAFileTheDefaultsStay) {
  // A level that the defaults would not produce: a volume of 1 is 0 dB, so applying them by
  // mistake would show.
  audio.mixer().SetFloat("MusicVolume", -3.0f);
  EXPECT_EQ(info->LoadSoundSettings(), SoundSettingsLoad::Missing);
  EXPECT_EQ(info->Settings, SoundManagerSettings{});
  EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -3.0f) << "nothing is applied";
  // With no text to look for, any line of that level matches, so this demands that a missing file
  // causes no warning or error at all.
  EXPECT_FALSE(log.Has(Level::Warning, {}) || log.Has(Level::Error, {})) << log.All();
}

TEST_F(SoundSettingsTest, AnUnreadableFileIsReportedSetAsideAndTheDefaultsStay) {
  // Each damaged object starts as a valid one with a single thing changed, so the reason in the
  // log can only come from that change.
  nrbf::ClassObject wrongType = Tolvek::ToClassObject(SoundManagerSettings{});
  for (auto& member : wrongType.members) {
    if (member.name == "MasterVolume") member = nrbf::Member::Boolean("MasterVolume", true);
  }
  nrbf::ClassObject notANumber = Tolvek::ToClassObject(SoundManagerSettings{});
  for (auto& member : notANumber.members) {
    if (member.name == "SfxVolume") member = nrbf::Member::Single("SfxVolume", std::nanf(""));
  }
  nrbf::ClassObject otherClass = Tolvek::ToClassObject(SoundManagerSettings{});
  otherClass.name = "Tolvek.SomethingElse";
  nrbf::ClassObject nullString = Tolvek::ToClassObject(SoundManagerSettings{});
  for (auto& member : nullString.members) {
    if (member.name == "UIVolumeParameter") member = nrbf::Member::String("UIVolumeParameter", std::nullopt);
  }
  const std::string valid = nrbf::WriteClassStream(Tolvek::ToClassObject(SoundManagerSettings{}));
  // The reason must appear in the log. Bytes that do not form a class record are reported by
  // position; a record that parses but does not fit is reported by its class or member name.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"garbage", "not a stream at all", "at byte"},
      {"cut short", valid.substr(0, valid.size() / 2), "at byte"},
      {"a text root", nrbf::WriteStringStream("hello"), "at byte"},
      {"another class", nrbf::WriteClassStream(otherClass), "Tolvek.SomethingElse"},
      {"a member of another type", nrbf::WriteClassStream(wrongType), "member MasterVolume is not a Single"},
      {"a volume that is not a number", nrbf::WriteClassStream(notANumber), "member SfxVolume is not a finite number"},
      {"a null parameter name", nrbf::WriteClassStream(nullString), "member UIVolumeParameter is null"},
  };
  // Counts the files set aside so far: the first is kept as .corrupt, the second as .corrupt.2,
  // and the seventh as .corrupt.7.
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    log.Clear();
    WriteFile(c.bytes);
    info->Settings.MusicVolume = 0.7f;  // not touched by a failed load
    EXPECT_EQ(info->LoadSoundSettings(), SoundSettingsLoad::Corrupt);
    EXPECT_FLOAT_EQ(info->Settings.MusicVolume, 0.7f);
    EXPECT_TRUE(log.Has(Level::Error, {"sound.settings", c.reason})) << log.All();
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    // Numbered: an earlier kept file is never overwritten.
    auto aside = engine::ReadFile(FilePath().string() + (number == 1 ? ".corrupt" : ".corrupt." + std::to_string(number)));
    ASSERT_TRUE(aside) << "the unreadable file is kept for inspection";
    EXPECT_EQ(aside.Value(), c.bytes);
  }
  EXPECT_EQ(engine::ReadFile(FilePath().string() + ".corrupt").Value(), cases[0].bytes);
  // The bad file was moved away and not left in place, so saving and loading work again at once.
  EXPECT_TRUE(info->SaveSoundSettings());
  EXPECT_EQ(info->LoadSoundSettings(), SoundSettingsLoad::Loaded);
}

TEST_F(SoundSettingsTest, MembersAreRestoredByNameWithMissingOnesLeftAtTheirDefault) {
  // The class name has to match, but the different library name is accepted, the unknown
  // FutureFlag is skipped, and members that are absent keep their defaults.
  nrbf::ClassObject partial;
  partial.name = Tolvek::kSoundSettingsClassName;
  partial.libraryName = "Some.Other.Library";
  partial.members = {nrbf::Member::Boolean("FutureFlag", true), nrbf::Member::Single("MusicVolume", 0.5f),
                     nrbf::Member::Boolean("MusicOn", false)};
  WriteFile(nrbf::WriteClassStream(partial));
  ASSERT_EQ(info->LoadSoundSettings(), SoundSettingsLoad::Loaded);
  SoundManagerSettings expected;
  expected.MusicVolume = 0.5f;
  expected.MusicOn = false;
  EXPECT_EQ(info->Settings, expected);
  // MusicOn is false in the file, so the track is silent although its volume of 0.5 was restored.
  EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -80.0f);
}

TEST_F(SoundSettingsTest, TrackVolumesGoToTheMixerInDecibels) {
  // Volumes are held between 0.0001 and 10 before the conversion. 50 is stored as 10 and gives 20
  // dB; zero, negative values and NaN are stored as 0.0001, which gives -80 dB.
  const struct {
    float volume;
    float stored;
    float decibels;
  } cases[] = {
      {0.0f, 0.0001f, -80.0f},  // silence, never −infinity
      {-1.0f, 0.0001f, -80.0f},
      {std::nanf(""), 0.0001f, -80.0f},
      {0.5f, 0.5f, -6.0206f},
      {1.0f, 1.0f, 0.0f},
      {50.0f, 10.0f, 20.0f},  // the loudest a track takes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    info->SetTrackVolume(SoundManagerTracks::Sfx, c.volume);
    EXPECT_FLOAT_EQ(info->Settings.SfxVolume, c.stored);
    EXPECT_NEAR(Decibels("SfxVolume"), c.decibels, 1e-3f);
    // The tolerance is relative. For a stored 0.0001 it is 1e-8, where a fixed 1e-4 would let a
    // result of 0 pass.
    EXPECT_NEAR(info->GetTrackVolume(SoundManagerTracks::Sfx), c.stored, c.stored * 1e-4f);
  }
  EXPECT_FLOAT_EQ(info->NormalizedToMixerVolume(0.0001f), -80.0f);
  EXPECT_NEAR(info->MixerVolumeToNormalized(-80.0f), 0.0001f, 1e-9f);
}

TEST_F(SoundSettingsTest, ApplyingWritesStoredVolumesOnlyWhenOverridingTheMixer) {
  info->Settings.MasterVolume = 0.5f;
  info->Settings.UIOn = false;
  // With the override off, applying must leave the mixer at its starting 0 dB, both for the
  // changed volume and for the track that is off.
  info->Settings.OverrideMixerSettings = false;
  info->ApplyTrackVolumes();
  EXPECT_FLOAT_EQ(Decibels("MasterVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Decibels("UIVolume"), 0.0f);

  info->Settings.OverrideMixerSettings = true;
  info->ApplyTrackVolumes();
  EXPECT_NEAR(Decibels("MasterVolume"), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(Decibels("UIVolume"), -80.0f);
  EXPECT_FALSE(std::filesystem::exists(FilePath())) << "no AutoSave";
  // With AutoSave on, applying the volumes also writes the file; the same call a moment ago did
  // not.
  info->Settings.AutoSave = true;
  info->ApplyTrackVolumes();
  EXPECT_TRUE(std::filesystem::exists(FilePath()));

  info->ResetSoundSettings();
  // Resetting removes the saved file too, so a later load would find none.
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(SoundSettingsTest, MutingATrackAndUnmutingItRestoresItsLevel) {
  manager = CreateManager();
  auto& settings = manager->settingsInfo->Settings;
  manager->SetVolumeTrack(SoundManagerTracks::Music, 0.3f);
  // Level in decibels before muting: a volume of 0.3 is about -10.46 dB.
  const float before = Decibels("MusicVolume");

  manager->MuteTrack(SoundManagerTracks::Music);
  EXPECT_FALSE(settings.MusicOn);
  EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -80.0f);
  // The remembered level is kept in decibels, unlike MusicVolume. It has to be stored before
  // muting, because muting overwrites MusicVolume with 0.0001, the value of -80 dB, and the old
  // level could not be recovered from that.
  EXPECT_FLOAT_EQ(settings.MutedMusicVolume, before);
  EXPECT_NEAR(settings.MusicVolume, 0.0001f, 1e-8f) << "read back from the mixer";

  manager->UnmuteTrack(SoundManagerTracks::Music);
  EXPECT_TRUE(settings.MusicOn);
  EXPECT_NEAR(Decibels("MusicVolume"), before, 1e-4f);
  EXPECT_NEAR(settings.MusicVolume, 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(Decibels("SfxVolume"), 0.0f) << "other tracks untouched";
  EXPECT_FALSE(std::filesystem::exists(FilePath()));

  settings.AutoSave = true;
  manager->MuteTrack(SoundManagerTracks::Sfx);
  // A new object can learn that Sfx is off only from the file, which shows that muting saved it
  // without an explicit call.
  auto fresh = SoundManagerSettingsInfo::ForEngine(audio);
  ASSERT_EQ(fresh->LoadSoundSettings(), SoundSettingsLoad::Loaded) << "AutoSave saves every change";
  EXPECT_FALSE(fresh->Settings.SfxOn);
}

TEST_F(SoundSettingsTest, TheManagerLoadsTheSavedSettingsWhenItStarts) {
  info->Settings.MusicVolume = 0.25f;
  ASSERT_TRUE(info->SaveSoundSettings());
  manager = CreateManager();
  EXPECT_FLOAT_EQ(Decibels("MusicVolume"), 0.0f) << "not before it starts";
  // The saved settings are loaded when the manager starts, in its first frame, and not when it is
  // created.
  driver.RunFrame();
  EXPECT_NEAR(Decibels("MusicVolume"), -12.041f, 1e-3f);
  EXPECT_FLOAT_EQ(manager->settingsInfo->Settings.MusicVolume, 0.25f);
}

TEST_F(SoundSettingsTest, WithoutAutoLoadTheManagerKeepsItsSettings) {
  info->Settings.MusicVolume = 0.25f;
  ASSERT_TRUE(info->SaveSoundSettings());
  engine::Node* node = driver.runtime().persistentScene().CreateNode("SoundManager");
  // The node is inactive while the component is added and configured, so the manager does not
  // start up before it has its settings with AutoLoad turned off.
  node->SetActive(false);
  manager = node->AddComponent<Tolvek::SoundManager>();
  manager->settingsInfo = SoundManagerSettingsInfo::ForEngine(audio);
  manager->settingsInfo->Settings.AutoLoad = false;
  node->SetActive(true);
  driver.RunFrame();
  // Still the default 1, not the 0.25 in the file, even after the frame in which loading would
  // have taken place.
  EXPECT_FLOAT_EQ(manager->settingsInfo->Settings.MusicVolume, 1.0f);
  EXPECT_FLOAT_EQ(Decibels("MusicVolume"), 0.0f);
}

}  // namespace
