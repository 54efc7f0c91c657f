// The sound library (every named SoundInfo of the game, read from content/sounds/sound_table.json)
// and the static sound keys that the game plays by name.
//
// Records are shared (`std::shared_ptr`) so that a key stays valid however the library's list
// changes. The keys are resolved by the sound manager when it is created; a key whose name is not
// in the library stays empty, and playing an empty key only logs a warning.
#pragma once

#include "config/sound_info.h"
#include "platform/device/result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek {

class SoundLibrairyInfo {
 public:
  std::vector<std::shared_ptr<SoundInfo>> allSounds;

  // The records of one track, in library order.
  std::vector<std::shared_ptr<SoundInfo>> GetAllTrackSound(SoundManagerTracks track) const;
  // Appends a new default record on `track` and returns it.
  std::shared_ptr<SoundInfo> AddNewSound(SoundManagerTracks track);
  void RemoveSound(const SoundInfo* sound);
  // The first record named `name`; nullptr when there is none (no log: see SoundManager::FindKey).
  std::shared_ptr<SoundInfo> Find(std::string_view name) const;
};

// Editing a record (the library editor's operations).
namespace SoundInfoEditing {
void SetType(SoundInfo& sound, SoundType type);
void SetName(SoundInfo& sound, std::string name);
void SetClip(SoundInfo& sound, ContentPath clip);
void SetTrack(SoundInfo& sound, SoundManagerTracks track);
void SetVolume(SoundInfo& sound, float minimum, float maximum);
void SetPitch(SoundInfo& sound, float minimum, float maximum);
// Appends an empty clip with weight 1.
void AddClip(SoundInfo& sound);
// Removes clip `index` and its weight; an index out of range does nothing.
void RemoveClip(SoundInfo& sound, size_t index);
}  // namespace SoundInfoEditing

// The keys. Each is looked up in the library under its own name ("Footstep", "ClaimBtn", ...).
struct SoundKeys {
  struct Sfx {
    static inline std::shared_ptr<SoundInfo> Footstep;
    static inline std::shared_ptr<SoundInfo> Bop;
    static inline std::shared_ptr<SoundInfo> WaterSplash;
  };
  struct UI {
    static inline std::shared_ptr<SoundInfo> ClaimBtn;
    static inline std::shared_ptr<SoundInfo> CashIn;
    static inline std::shared_ptr<SoundInfo> Collect;
    static inline std::shared_ptr<SoundInfo> FinishTask;
    static inline std::shared_ptr<SoundInfo> TileUnlock;
    static inline std::shared_ptr<SoundInfo> UpgradeBtn;
    static inline std::shared_ptr<SoundInfo> ClickBtn;
    static inline std::shared_ptr<SoundInfo> CurrencyGain;
    static inline std::shared_ptr<SoundInfo> CollectBetter;
    static inline std::shared_ptr<SoundInfo> SwooshOpen;
    static inline std::shared_ptr<SoundInfo> SwooshClose;
    static inline std::shared_ptr<SoundInfo> CurrencyReceived;
  };
  struct Master {};
  struct Music {};

  // Every key with its name, for resolving and for tools.
  struct Entry {
    const char* name;
    std::shared_ptr<SoundInfo>* key;
  };
  static std::vector<Entry> All();
  // Empties every key.
  static void Clear();
};

// Names of library records that are not keys but are played by name (SoundManager::FindKey).
namespace SoundNames {
inline constexpr const char* Explosion = "Explosion";
inline constexpr const char* Fuse = "Fuse";
inline constexpr const char* LevelFailed = "LevelFailed";
inline constexpr const char* GameTheme = "GameTheme";
}  // namespace SoundNames

struct SoundLibraryLoad {
  std::shared_ptr<SoundLibrairyInfo> library;
  std::vector<std::string> warnings;  // unknown fields, duplicate names
};

// Reads a sound table: {"allSounds": [ {SoundInfo fields}, ... ]} with the field forms of the
// catalogue (flags as a list of names, the track by name, [min, max] pairs, clip paths relative
// to `contentDirectory`). Every clip file must exist. Errors name the file, the field path and
// the problem, e.g. "sound_table.json: allSounds[2].track: expected one of Sfx, Master, Music,
// UI, found string \"Ui\"".
engine::Result<SoundLibraryLoad> LoadSoundLibrary(const std::filesystem::path& file,
                                                  const std::filesystem::path& contentDirectory = TD_CONTENT_DIR);
// The same from text; `fileName` is used in messages.
engine::Result<SoundLibraryLoad> LoadSoundLibraryFromText(const std::string& text, const std::string& fileName,
                                                          const std::filesystem::path& contentDirectory = TD_CONTENT_DIR);

}  // namespace Tolvek
