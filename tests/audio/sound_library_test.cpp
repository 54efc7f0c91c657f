// The sound library: the authored sound table, the loader's errors, editing, and how a record is
// read for one play (weighted clip pick, random volume and pitch).
#include "audio/sound_library.h"
#include "audio/sound_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace Tolvek;

namespace {

// Checks the path from an authored table to the values of a single play. The loader turns JSON
// text into a library with warnings, or into an error that names the file, the field and the
// problem; ReadSound then turns one record into a clip, a volume, a pitch and a loop flag, using
// PickWeightedIndex's rule for weighted lists. No audio engine or scene is needed. Random tests
// pass in their own seeded generator, so they share no state with one another.
TEST(SoundTable, EveryKeyAndNamedSoundHasARecordWithAClipFile) {
  auto load = LoadSoundLibrary(TD_CONTENT_DIR "/sounds/sound_table.json");
  ASSERT_TRUE(load) << load.Error();
  EXPECT_TRUE(load.Value().warnings.empty());
  const SoundLibrairyInfo& library = *load.Value().library;
  std::vector<std::string> names;
  for (const auto& key : SoundKeys::All()) names.push_back(key.name);
  for (const char* name : {SoundNames::Explosion, SoundNames::Fuse, SoundNames::LevelFailed, SoundNames::GameTheme}) {
    names.push_back(name);
  }
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto sound = library.Find(name);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(TD_CONTENT_DIR) / sound->clip));
  }
  EXPECT_EQ(library.Find("GameTheme")->track, SoundManagerTracks::Music);
  EXPECT_TRUE(HasFlag(library.Find("GameTheme")->soundType, SoundType::Loop));
  EXPECT_EQ(library.Find("ClickBtn")->track, SoundManagerTracks::UI);
  EXPECT_EQ(library.Find("Footstep")->track, SoundManagerTracks::Sfx);
}

TEST(SoundTable, BadTablesAreRefusedWithTheFileFieldAndProblem) {
  const struct {
    const char* what;
    // In the nesting case the opening brace and the list are levels 1 and 2, and each bracket from
    // offset 15 on adds one. The bracket at offset 77 is therefore level 65, the first past the
    // limit of 64.
    const char* text;
    // Part of the expected error, searched for anywhere in it, so some entries leave out the file
    // name or stop early. Columns count from 1 and byte offsets from 0: 1e999 starts at offset 43,
    // which is column 44.
    const char* message;
  } cases[] = {
      {"malformed JSON", "{\"allSounds\": [", "t.json: malformed JSON at line 1"},
      {"a number too large for a double", R"({"allSounds": [{"name": "A", "volume": [0, 1e999]}]})",
       "t.json: malformed JSON at line 1, column 44 (byte offset 43): the number 1e999 is too large"},
      {"nested past the limit", "{\"allSounds\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
       "t.json: malformed JSON at line 1, column 78 (byte offset 77): values are nested more than 64 levels deep"},
      {"not UTF-8", "{\"allSounds\": [{\"name\": \"\xFF\"}]}", "t.json: malformed JSON at line 1"},
      {"no list", "{\"sounds\": []}", "t.json: expected an object with a list \"allSounds\""},
      {"unknown track", R"({"allSounds": [{"name": "A", "track": "Ui"}]})",
       "t.json: allSounds[0].track: expected one of Sfx, Master, Music, UI, found string \"Ui\""},
      {"unknown flag", R"({"allSounds": [{"name": "A", "soundType": ["Loud"]}]})",
       "t.json: allSounds[0].soundType[0]: expected one of RandomVolume"},
      {"missing clip file", R"({"allSounds": [{"name": "A", "clip": "sounds/nope.wav"}]})",
       "t.json: allSounds[0].clip: file"},
      {"clip outside the content", R"({"allSounds": [{"name": "A", "clip": "../secret.wav"}]})",
       "allSounds[0].clip: expected a path relative to the content folder"},
      {"no name", R"({"allSounds": [{"clip": "sounds/click.wav"}]})", "allSounds[0].name: every sound needs a name"},
      {"min above max", R"({"allSounds": [{"name": "A", "volume": [0.9, 0.1]}]})",
       "allSounds[0].volume: expected min <= max"},
      {"pitch of 0", R"({"allSounds": [{"name": "A", "pitch": [0, 1]}]})", "allSounds[0].pitch: expected values above 0"},
      {"weights not parallel",
       R"({"allSounds": [{"name": "A", "randomClips": ["sounds/click.wav", "sounds/coin.wav"], "weights": [1]}]})",
       "allSounds[0].weights: expected one weight per random clip (2), found 1"},
      {"negative weight", R"({"allSounds": [{"name": "A", "randomClips": ["sounds/click.wav"], "weights": [-2]}]})",
       "allSounds[0].weights[0]: expected a weight of at least 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is parsed directly, and "t.json" only serves as the name shown in messages.
    auto load = LoadSoundLibraryFromText(c.text, "t.json");
    ASSERT_FALSE(load);
    EXPECT_NE(load.Error().find(c.message), std::string::npos) << load.Error();
  }
}

TEST(SoundTable, UnknownFieldsAndRepeatedNamesAreWarnings) {
  auto load = LoadSoundLibraryFromText(
      R"({"allSounds": [{"name": "A", "colour": 3, "randomClips": ["sounds/click.wav"]}, {"name": "A", "pitchh": [1, 1]}]})",
      "t.json");
  ASSERT_TRUE(load) << load.Error();
  const auto& warnings = load.Value().warnings;
  // One warning for each unknown field and one for the repeated name, with the field warnings of
  // both records first. The second record has no clip at all, and that is neither an error nor a
  // warning.
  ASSERT_EQ(warnings.size(), 3u);
  // The whole text is compared, so this also shows that a name unlike any known field gets no
  // suggestion, while "pitchh" does.
  EXPECT_EQ(warnings[0], "t.json: allSounds[0].colour: unknown field, ignored");
  EXPECT_EQ(warnings[1], R"(t.json: allSounds[1].pitchh: unknown field, ignored (did you mean "pitch"?))")
      << "the same rule as the configuration's";
  EXPECT_NE(warnings[2].find("allSounds[1].name: \"A\" is already used"), std::string::npos);
  // The loader fills the missing weights in. PickWeightedIndex itself counts a missing weight as
  // 0, so without this step such a list would not be picked from evenly.
  EXPECT_EQ(load.Value().library->allSounds[0]->weights, std::vector<float>{1.0f}) << "missing weights count 1 each";
}

TEST(SoundLibrary, TracksAndEditing) {
  SoundLibrairyInfo library;
  auto a = library.AddNewSound(SoundManagerTracks::UI);
  auto b = library.AddNewSound(SoundManagerTracks::Sfx);
  auto c = library.AddNewSound(SoundManagerTracks::UI);
  EXPECT_EQ(a->volume, glm::vec2(0.8f, 0.8f));
  EXPECT_EQ(a->pitch, glm::vec2(1.0f, 1.0f));
  // The result keeps the order in which the sounds were added.
  EXPECT_EQ(library.GetAllTrackSound(SoundManagerTracks::UI), (std::vector<std::shared_ptr<SoundInfo>>{a, c}));
  // The record is found by its address. The test's own pointer keeps it alive after the library
  // has let go of it.
  library.RemoveSound(a.get());
  EXPECT_EQ(library.GetAllTrackSound(SoundManagerTracks::UI), (std::vector<std::shared_ptr<SoundInfo>>{c}));
  EXPECT_EQ(library.allSounds.size(), 2u);

  SoundInfo sound;
  SoundInfoEditing::AddClip(sound);
  SoundInfoEditing::AddClip(sound);
  sound.randomClips[0] = "first";
  sound.randomClips[1] = "second";
  sound.weights[1] = 5.0f;
  // The first weight was never set here, so the 1 comes from AddClip, which adds to both lists at
  // once.
  EXPECT_EQ(sound.weights, (std::vector<float>{1.0f, 5.0f}));
  // The clip and its weight have to go together. If only the clip went, "second" would take over
  // the weight 1 of the removed entry.
  SoundInfoEditing::RemoveClip(sound, 0);
  EXPECT_EQ(sound.randomClips, std::vector<std::string>{"second"});
  EXPECT_EQ(sound.weights, std::vector<float>{5.0f});
  SoundInfoEditing::RemoveClip(sound, 4);  // out of range: nothing
  EXPECT_EQ(sound.randomClips.size(), 1u);
}

TEST(SoundReading, WeightedPickTakesTheRangeThatHoldsTheDraw) {
  // The draw runs from 0 to the sum of the weights, here 4, and not from 0 to 1. Clip 0 holds 0 up
  // to but not including 1, clip 1 has an empty range, and clip 2 holds 1 to 4. A draw of exactly
  // 1 therefore skips clip 1 and gives 2.
  const std::vector<float> weights{1.0f, 0.0f, 3.0f};
  const struct {
    float r;
    size_t expected;
  } cases[] = {{0.0f, 0}, {0.999f, 0}, {1.0f, 2}, {2.5f, 2}, {4.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(PickWeightedIndex(weights, 3, c.r), c.expected);
  }
  // The end of the ranges goes to the last clip that can be picked, not to a zero-weight one.
  EXPECT_EQ(PickWeightedIndex(std::vector<float>{2.0f, 0.0f}, 2, 2.0f), 0u);
  // Missing weights count 0.
  EXPECT_EQ(PickWeightedIndex(std::vector<float>{}, 2, 0.0f), 1u);
  // With no clips there is no index to give, so callers must check the result before using it.
  EXPECT_EQ(PickWeightedIndex(weights, 0, 0.0f), std::nullopt);
}

TEST(SoundReading, AZeroWeightClipIsNeverPicked) {
  SoundInfo sound;
  sound.soundType = SoundType::RandomClip;
  sound.clip = "main";
  sound.randomClips = {"one", "never", "three"};
  sound.weights = {1.0f, 0.0f, 3.0f};
  std::mt19937 random(1234);
  std::map<std::string, int> counts;
  for (int i = 0; i < 4000; ++i) ++counts[ReadSound(sound, random).clip];
  EXPECT_EQ(counts["never"], 0);
  EXPECT_EQ(counts["main"], 0);
  // Clip "three" has 3 of the total weight 4, so about 3000 of the 4000 draws. The tolerance
  // allows 120 either way, more than four standard deviations of about 27.
  EXPECT_NEAR(counts["three"] / 4000.0, 0.75, 0.03);

  // RandomClip is still set here, so the fallback to the main clip depends on the empty list
  // alone.
  sound.randomClips.clear();
  sound.weights.clear();
  EXPECT_EQ(ReadSound(sound, random).clip, "main") << "an empty list plays the main clip";
  sound.soundType = SoundType::Default;
  sound.randomClips = {"one"};
  EXPECT_EQ(ReadSound(sound, random).clip, "main") << "without RandomClip the list is not used";
}

TEST(SoundReading, VolumeAndPitchRanges) {
  SoundInfo sound;
  sound.volume = {0.2f, 0.6f};
  sound.pitch = {0.5f, 1.5f};
  std::mt19937 random(99);
  SoundReading plain = ReadSound(sound, random);
  // Without RandomVolume the upper end of the range is used, not its middle.
  EXPECT_FLOAT_EQ(plain.volume, 0.6f);
  // Without RandomPitch the pitch is 1, not the upper end of 1.5 as the volume's rule would give.
  EXPECT_FLOAT_EQ(plain.pitch, 1.0f);
  EXPECT_FALSE(plain.loop);

  sound.soundType = SoundType::RandomVolume | SoundType::RandomPitch | SoundType::Loop;
  std::set<float> volumes;
  for (int i = 0; i < 200; ++i) {
    SoundReading reading = ReadSound(sound, random);
    EXPECT_GE(reading.volume, 0.2f);
    EXPECT_LE(reading.volume, 0.6f);
    EXPECT_GE(reading.pitch, 0.5f);
    EXPECT_LE(reading.pitch, 1.5f);
    EXPECT_TRUE(reading.loop);
    volumes.insert(reading.volume);
  }
  // A fixed volume would pass the range checks above but leave a single entry in the set.
  EXPECT_GT(volumes.size(), 100u) << "the draws vary";
}

}  // namespace
