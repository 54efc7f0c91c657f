// The per-player persistent data folder (save file, preferences, log) and file helpers relative
// to it. Where it is, first match wins:
//   1. the command-line option `--data-dir <folder>` (handed in by the application),
//   2. the environment variable TUMBLEDOWN_DATA_DIR,
//   3. $XDG_DATA_HOME/tumbledown (only when XDG_DATA_HOME is an absolute path),
//   4. $HOME/.local/share/tumbledown.
// Empty values count as unset; relative folders from 1 and 2 are taken from the working folder.
// The folder is created on first use. Main thread only.
#pragma once

#include "platform/device/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The inputs of the lookup, so that the order can be checked without touching the environment.
struct DataFolderSources {
  std::string commandLine;  // value of --data-dir
  std::string environment;  // TUMBLEDOWN_DATA_DIR
  std::string xdgDataHome;  // XDG_DATA_HOME
  std::string home;         // HOME
};

// The folder the sources select (absolute, not created). Fails when none of them gives one.
Result<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources);

// The sources from this process's environment plus the given option value.
DataFolderSources DataFolderSourcesFromEnvironment(std::string commandLine = {});

class DataFolder {
 public:
  // Chooses the folder from `--data-dir` (empty: not given) and the environment and creates it.
  // Without a call the first use resolves from the environment alone.
  static Status Configure(const std::string& commandLineOption = {});
  // Uses `folder` as is (tests, tools); created on first use like any other.
  static void SetPath(const std::filesystem::path& folder);
  // Forgets the choice; the next use resolves again from the environment.
  static void Reset();

  // The folder, created if missing. Empty when it could not be chosen or created (Check() says why).
  static const std::filesystem::path& Path();
  static Status Check();

  // `name` is relative to the folder ("prefs.json", "saves/slot1.sav").
  static std::filesystem::path PathOf(std::string_view name);
  static bool Exists(std::string_view name);
  static Result<std::string> Read(std::string_view name);
  // Creates or replaces the file crash-safely (see atomic_file.h).
  static Status Write(std::string_view name, std::string_view bytes);
  // Removing a file that is not there succeeds.
  static Status Delete(std::string_view name);
  // One game per data folder: takes an exclusive lock on "tumbledown.lock" in the folder, held
  // until the process ends (the system releases it when the process dies, however it dies).
  // Another process holding it fails with Code() == std::errc::resource_unavailable_try_again and
  // a message naming the folder. Locking the folder this process already holds succeeds.
  static Status Lock();
  static Status Rename(std::string_view from, std::string_view to);
};

}  // namespace engine
