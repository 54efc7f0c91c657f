/*
 * Turns the JSON sound table into a list of shared records, and holds the list lookups, the record
 * edits and the table of static keys. Loading runs from the file to its text and then to a Reader
 * used for one call. The Reader goes on past a bad field and collects what it finds: a single
 * error fails the whole load, while warnings are returned along with the library.
 */
#include "audio/sound_library.h"

#include "platform/device/json_file.h"

#include "config/enum_names.h"
#include "platform/device/atomic_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace Tolvek {

// ---------------------------------------------------------------------------------------------
// Library

std::vector<std::shared_ptr<SoundInfo>> SoundLibrairyInfo::GetAllTrackSound(SoundManagerTracks track) const {
  std::vector<std::shared_ptr<SoundInfo>> found;
  for (const auto& sound : allSounds) {
    // The list is public and may hold null entries, which are passed over here and in Find.
    if (sound && sound->track == track) found.push_back(sound);
  }
  return found;
}

std::shared_ptr<SoundInfo> SoundLibrairyInfo::AddNewSound(SoundManagerTracks track) {
  auto sound = std::make_shared<SoundInfo>();
  sound->track = track;
  allSounds.push_back(sound);
  return sound;
}

void SoundLibrairyInfo::RemoveSound(const SoundInfo* sound) {
  // Compares addresses and not names, so another record with the same name stays. Keys that share
  // the removed record keep it alive.
  std::erase_if(allSounds, [sound](const std::shared_ptr<SoundInfo>& item) { return item.get() == sound; });
}

std::shared_ptr<SoundInfo> SoundLibrairyInfo::Find(std::string_view name) const {
  for (const auto& sound : allSounds) {
    if (sound && sound->name == name) return sound;
  }
  return nullptr;
}

namespace SoundInfoEditing {
void SetType(SoundInfo& sound, SoundType type) { sound.soundType = type; }
void SetName(SoundInfo& sound, std::string name) { sound.name = std::move(name); }
void SetClip(SoundInfo& sound, ContentPath clip) { sound.clip = std::move(clip); }
void SetTrack(SoundInfo& sound, SoundManagerTracks track) { sound.track = track; }
void SetVolume(SoundInfo& sound, float minimum, float maximum) { sound.volume = {minimum, maximum}; }
void SetPitch(SoundInfo& sound, float minimum, float maximum) { sound.pitch = {minimum, maximum}; }
void AddClip(SoundInfo& sound) {
  sound.randomClips.emplace_back();
  // Brings the weights in line with the clips that were there before, then adds the new one. With
  // 3 clips and only 1 weight, the clips grow to 4, the weights are padded to 3 with 1.0 and the
  // push makes 4.
  sound.weights.resize(sound.randomClips.size() - 1, 1.0f);
  sound.weights.push_back(1.0f);
}
void RemoveClip(SoundInfo& sound, size_t index) {
  if (index >= sound.randomClips.size()) return;
  sound.randomClips.erase(sound.randomClips.begin() + static_cast<std::ptrdiff_t>(index));
  // The weights may be fewer than the clips, and then a late clip has no weight to erase.
  if (index < sound.weights.size()) sound.weights.erase(sound.weights.begin() + static_cast<std::ptrdiff_t>(index));
}
}  // namespace SoundInfoEditing

// ---------------------------------------------------------------------------------------------
// Keys

std::vector<SoundKeys::Entry> SoundKeys::All() {
  // Each entry points at the static key itself, so writing through it sets the key: the sound
  // manager resolves the keys this way and Clear empties them. A new key must be listed here too,
  // or neither of them reaches it.
  return {
      {"Footstep", &Sfx::Footstep},
      {"Bop", &Sfx::Bop},
      {"WaterSplash", &Sfx::WaterSplash},
      {"ClaimBtn", &UI::ClaimBtn},
      {"CashIn", &UI::CashIn},
      {"Collect", &UI::Collect},
      {"FinishTask", &UI::FinishTask},
      {"TileUnlock", &UI::TileUnlock},
      {"UpgradeBtn", &UI::UpgradeBtn},
      {"ClickBtn", &UI::ClickBtn},
      {"CurrencyGain", &UI::CurrencyGain},
      {"CollectBetter", &UI::CollectBetter},
      {"SwooshOpen", &UI::SwooshOpen},
      {"SwooshClose", &UI::SwooshClose},
      {"CurrencyReceived", &UI::CurrencyReceived},
  };
}

void SoundKeys::Clear() {
  // Drops only the keys' share of the records; a library that lists them still holds them.
  for (const auto& entry : All()) entry.key->reset();
}

// ---------------------------------------------------------------------------------------------
// Loader

namespace {

using json = nlohmann::json;

// Parser for one table. Its read methods return nothing useful on a bad field but record the
// problem under the field's path, so one run reports many mistakes at once. ReadRange, ReadEnum
// and ReadFlags write to `out` only after all their checks, so a bad value leaves the record's
// default in place.
class Reader {
 public:
  Reader(std::string fileName, std::filesystem::path contentDirectory)
      : m_fileName(std::move(fileName)), m_contentDirectory(std::move(contentDirectory)) {}

  void Error(const std::string& path, const std::string& problem) {
    // An empty path means the document as a whole and is left out of the message together with its
    // colon.
    m_errors.push_back(m_fileName + ": " + (path.empty() ? "" : path + ": ") + problem);
  }
  void Warning(const std::string& path, const std::string& problem) {
    m_warnings.push_back(m_fileName + ": " + path + ": " + problem);
  }
  void Expected(const std::string& path, const std::string& expected, const json& found) {
    Error(path, "expected " + expected + ", found " + engine::DescribeJsonValue(found));
  }

  bool ReadString(const json& value, const std::string& path, std::string& out) {
    // The comma runs Expected, which returns nothing, and then yields false as the result.
    if (!value.is_string()) return Expected(path, "a string", value), false;
    out = value.get<std::string>();
    return true;
  }

  void ReadClip(const json& value, const std::string& path, ContentPath& out) {
    // An empty string is accepted and means no clip, so it skips the path and file checks.
    if (!ReadString(value, path, out) || out.empty()) return;
    const std::filesystem::path relative(out);
    // The ".." test looks at whole path parts: "a/../b.wav" is refused, "a..b.wav" passes.
    // Backslashes are refused because Windows takes them as separators and other systems as
    // ordinary characters, so the same table would name different files.
    const bool safe = !relative.is_absolute() && out.find('\\') == std::string::npos &&
                      std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    if (!safe) return Error(path, "expected a path relative to the content folder (no \"..\"), found \"" + out + "\"");
    std::error_code ignored;
    const auto full = m_contentDirectory / relative;
    // With the error code argument the call does not throw; a file whose status cannot be read
    // counts as missing, and so does a directory.
    if (!std::filesystem::is_regular_file(full, ignored)) Error(path, "file \"" + full.string() + "\" does not exist");
  }

  void ReadRange(const json& value, const std::string& path, glm::vec2& out, bool positive) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
      return Expected(path, "[min, max] (two numbers)", value);
    }
    const float minimum = value[0].get<float>(), maximum = value[1].get<float>();
    // Equal bounds pass, so [1, 1] is a valid range of one value, while [1, 0.5] is refused.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum) {
      return Error(path, "expected min <= max, found [" + value[0].dump() + ", " + value[1].dump() + "]");
    }
    // Testing the minimum is enough, because the maximum is known to be no smaller. Volume is read
    // with `positive` false and may start at 0; pitch is read with it true and may not.
    if (positive ? minimum <= 0.0f : minimum < 0.0f) {
      return Error(path, std::string("expected ") + (positive ? "values above 0" : "values of at least 0") +
                             ", found [" + value[0].dump() + ", " + value[1].dump() + "]");
    }
    out = {minimum, maximum};
  }

  template <class T>
  void ReadEnum(const json& value, const std::string& path, T& out) {
    // A value of the wrong type and an unknown name both end as an empty optional, so they share
    // one message that lists the valid names.
    const auto parsed = value.is_string() ? ParseEnumName<T>(value.get<std::string>()) : std::nullopt;
    if (!parsed) return Expected(path, "one of " + NameList<T>(), value);
    out = *parsed;
  }

  void ReadFlags(const json& value, const std::string& path, SoundType& out) {
    if (!value.is_array()) return Expected(path, "a list of flags from " + NameList<SoundType>() + " ([] for none)", value);
    int32_t bits = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      const auto flag = value[i].is_string() ? ParseEnumName<SoundType>(value[i].get<std::string>()) : std::nullopt;
      if (!flag) return Expected(path + "[" + std::to_string(i) + "]", "one of " + NameList<SoundType>(), value[i]);
      // Flags are joined bit by bit, so their order and repeats do not matter: values 1 and 4 give
      // 5. An empty list gives 0.
      bits |= static_cast<int32_t>(*flag);
    }
    out = static_cast<SoundType>(bits);
  }

  void ReadSound(const json& value, const std::string& path, SoundInfo& sound) {
    if (!value.is_object()) return Expected(path, "an object", value);
    // Must name every field read below, otherwise a valid field brings a warning. Unknown fields
    // only warn, so the load still succeeds.
    static const std::vector<std::string> known = {"soundType", "name", "clip", "randomClips", "weights",
                                                   "track", "volume", "pitch"};
    for (const auto& [key, item] : value.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        Warning(path + "." + key, engine::UnknownFieldWarning(key, known));
      }
    }
    if (auto it = value.find("name"); it != value.end()) ReadString(*it, path + ".name", sound.name);
    // Tests the record and not the field, so an explicit empty string is refused as well.
    if (sound.name.empty()) Error(path + ".name", "every sound needs a name");
    if (auto it = value.find("soundType"); it != value.end()) ReadFlags(*it, path + ".soundType", sound.soundType);
    if (auto it = value.find("clip"); it != value.end()) ReadClip(*it, path + ".clip", sound.clip);
    if (auto it = value.find("track"); it != value.end()) ReadEnum(*it, path + ".track", sound.track);
    if (auto it = value.find("volume"); it != value.end()) ReadRange(*it, path + ".volume", sound.volume, false);
    if (auto it = value.find("pitch"); it != value.end()) ReadRange(*it, path + ".pitch", sound.pitch, true);
    if (auto it = value.find("randomClips"); it != value.end()) {
      if (!it->is_array()) {
        Expected(path + ".randomClips", "a list of clip paths", *it);
      } else {
        // Sized before reading so that clip i of the table lands at index i, where weight i
        // belongs to it, even if a clip before it was refused.
        sound.randomClips.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
          ReadClip((*it)[i], path + ".randomClips[" + std::to_string(i) + "]", sound.randomClips[i]);
        }
      }
    }
    // Has to follow the randomClips block, whose result sets the number of weights. Three clips
    // without a weights field get 1, 1, 1.
    sound.weights.assign(sound.randomClips.size(), 1.0f);  // as AddClip gives them
    if (auto it = value.find("weights"); it != value.end()) {
      if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& w) { return w.is_number(); })) {
        Expected(path + ".weights", "a list of numbers", *it);
      } else if (it->size() != sound.randomClips.size()) {
        Error(path + ".weights", "expected one weight per random clip (" + std::to_string(sound.randomClips.size()) +
                                     "), found " + std::to_string(it->size()));
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          const float weight = (*it)[i].get<float>();
          if (!std::isfinite(weight) || weight < 0.0f) {
            Error(path + ".weights[" + std::to_string(i) + "]", "expected a weight of at least 0, found " + (*it)[i].dump());
          }
          // A refused weight is stored too, but the error recorded for it makes Read drop the
          // whole library.
          sound.weights[i] = weight;
        }
      }
    }
  }

  engine::Result<SoundLibraryLoad> Read(const std::string& text) {
    auto parsed = engine::ParseJson(text, m_fileName);
    // Text that is not valid JSON ends the load here with the parser's own error and code, as
    // there are no fields to check.
    if (!parsed) return engine::Result<SoundLibraryLoad>::Failure(parsed.Error(), parsed.Code());
    const json& document = parsed.Value();
    SoundLibraryLoad load;
    load.library = std::make_shared<SoundLibrairyInfo>();
    const auto sounds = document.is_object() ? document.find("allSounds") : document.end();
    // The test against end() has to come before is_array(), because an end iterator must not be
    // dereferenced.
    if (!document.is_object() || sounds == document.end() || !sounds->is_array()) {
      Error("", "expected an object with a list \"allSounds\"");
    } else {
      std::set<std::string> names;
      for (size_t i = 0; i < sounds->size(); ++i) {
        auto sound = std::make_shared<SoundInfo>();
        const std::string path = "allSounds[" + std::to_string(i) + "]";
        ReadSound((*sounds)[i], path, *sound);
        // insert reports false in `second` when the name was already in the set. The later record
        // still enters the list, so track queries return it, but Find stops at the first. Empty
        // names are left out here because ReadSound has already reported them as errors.
        if (!sound->name.empty() && !names.insert(sound->name).second) {
          Warning(path + ".name", "\"" + sound->name + "\" is already used by an earlier sound; the earlier one is played");
        }
        load.library->allSounds.push_back(std::move(sound));
      }
    }
    // One error anywhere discards the library read so far along with the warnings. The messages
    // are joined one per line, without a trailing line break.
    if (!m_errors.empty()) {
      std::string message;
      for (const auto& line : m_errors) message += (message.empty() ? "" : "\n") + line;
      return engine::Result<SoundLibraryLoad>::Failure(message);
    }
    load.warnings = std::move(m_warnings);
    return engine::Result<SoundLibraryLoad>::Success(std::move(load));
  }

 private:
  std::string m_fileName;
  std::filesystem::path m_contentDirectory;
  std::vector<std::string> m_errors;
  std::vector<std::string> m_warnings;
};

}  // namespace

engine::Result<SoundLibraryLoad> LoadSoundLibraryFromText(const std::string& text, const std::string& fileName,
                                                          const std::filesystem::path& contentDirectory) {
  return Reader(fileName, contentDirectory).Read(text);
}

engine::Result<SoundLibraryLoad> LoadSoundLibrary(const std::filesystem::path& file,
                                                  const std::filesystem::path& contentDirectory) {
  auto text = engine::ReadFile(file, engine::FileKind::Content);
  if (!text) return engine::Result<SoundLibraryLoad>::Failure(text.Error(), text.Code());
  // Only the file's name goes into the messages, not its folder.
  return LoadSoundLibraryFromText(text.Value(), file.filename().string(), contentDirectory);
}

}  // namespace Tolvek
