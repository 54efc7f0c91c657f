// The key-value preference store: integer, float and string values under string keys, kept in
// a JSON file (one object, key -> number or string) in the data folder, "prefs.json".
//
// When it writes: setters only change memory and mark the store dirty; Save() writes the whole
// file when dirty. The application saves at its save moments (going to the background, quitting,
// a requested save) and StopDevice() flushes at quit. Nothing is written from a destructor.
// Writes are atomic, so a process killed mid-write leaves the previous file intact.
//
// A file that cannot be read as such an object is reported (file, place, problem), moved aside
// as "prefs.json.corrupt" (or ".corrupt.2", ... if taken) and the store starts empty. A single
// value of an unsupported kind is skipped with an error naming the key, and the original file is
// copied aside the same way, so nothing the player had is lost.
//
// Types are kept: GetInt of a float or string key gives the default; GetFloat also reads an
// integer value. Non-finite floats and strings that are not UTF-8 cannot be stored in JSON and are
// refused with a warning (the old value stays). Main thread only.
#pragma once

#include "platform/device/result.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  // Loads `file` at once (see Load()).
  explicit PreferenceStore(std::filesystem::path file);

  // Replaces the contents with the file's. A missing file gives an empty store and succeeds; a
  // corrupt one is set aside as described above and the failure is returned (and logged).
  Status Load();
  // Writes the file when something changed since the last load or save.
  Status Save();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  bool IsDirty() const { return m_dirty; }
  const std::filesystem::path& File() const { return m_file; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Put(std::string_view key, Value value);
  Status SetAside(bool keepOriginal);

  std::filesystem::path m_file;
  std::map<std::string, Value, std::less<>> m_values;
  bool m_dirty = false;
};

// Class-wide access to the game's store, "prefs.json" in the data folder, loaded on first use.
class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, const std::string& defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes when dirty; a failure is logged and returned, and the store stays dirty.
  static Status Save();

  static PreferenceStore& Store();
  // Tests: route the class-wide calls to `store` (nullptr: back to the data folder's store,
  // which is then reloaded from the current data folder on next use).
  static void Use(PreferenceStore* store);
};

}  // namespace engine
