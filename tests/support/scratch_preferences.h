// The player's preference store on a file of a temporary folder for as long as it lives, so a
// test that changes a preference (the accessibility settings write theirs at once) never
// touches the real data folder.
#pragma once

#include "platform/device/player_prefs.h"
#include "support/temp_folder.h"

namespace testsupport {

class ScratchPreferences {
 public:
  ScratchPreferences() : store(folder / "prefs.json") { engine::PlayerPrefs::Use(&store); }
  ~ScratchPreferences() { engine::PlayerPrefs::Use(nullptr); }
  ScratchPreferences(const ScratchPreferences&) = delete;
  ScratchPreferences& operator=(const ScratchPreferences&) = delete;

  // The file as a new start of the game would read it.
  int StoredInt(const char* key, int fallback = -1) const {
    engine::PreferenceStore reread(folder / "prefs.json");
    return reread.GetInt(key, fallback);
  }

  TempFolder folder;
  engine::PreferenceStore store;
};

}  // namespace testsupport
