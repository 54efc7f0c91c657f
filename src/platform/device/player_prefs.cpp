/*
 * Keeps int, float and string preferences in memory and mirrors them to a JSON file. A
 * PreferenceStore loads its file on construction; setters and deletions change the map and set
 * m_dirty, and nothing reaches the disk until Save. PlayerPrefs forwards static calls to one
 * current store, either an override or one created on first use in the data folder. A file that
 * cannot be read fully is kept aside so that a later save does not destroy its contents.
 */
#include "platform/device/player_prefs.h"

#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/device/json_file.h"
#include "platform/log/log.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// Uses the check that dump itself makes when saving. A bad string let into the map would make the
// whole save fail, so the setters test for it first.
bool IsUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace

// The status is dropped on purpose: after a failed load the store still works with whatever values
// it could take.
PreferenceStore::PreferenceStore(std::filesystem::path file) : m_file(std::move(file)) { (void)Load(); }

Status PreferenceStore::Load() {
  m_values.clear();
  m_dirty = false;
  std::error_code ignored;
  // Without a path the store still holds values in memory; Save fails once there is something to
  // write.
  if (m_file.empty()) return Status::Failure("no preference file: the data folder is unavailable");
  // Only this store writes its file, so temporaries found now are from a killed writer.
  RemoveStaleTemporaries(m_file);
  // A missing file is the normal first run, not an error.
  if (!std::filesystem::exists(m_file, ignored)) return Status::Success();

  auto json = LoadJsonFile(m_file, FileKind::Preferences);
  // Valid JSON of the wrong shape, such as an array, is turned into a failure here so that it
  // takes the same path as unreadable text below.
  if (json && !json.Value().is_object()) {
    json = Result<nlohmann::json>::Failure(
        fmt::format("{}: expected an object of preference values, found {}", m_file.string(),
                    json.Value().type_name()));
  }
  if (!json) {
    // Moved away rather than copied: the store starts empty, and the next save would otherwise
    // replace the only copy of the old contents.
    Status aside = SetAside(false);
    log::Error("preferences could not be read, starting empty: {}; {}", json.Error(),
               aside ? "the file was kept aside" : aside.Error());
    return Status::Failure(json.Error(), json.Code());
  }

  std::string skipped;
  for (const auto& [key, value] : json.Value().items()) {
    // The unsigned test comes first because is_number_integer is also true for unsigned values.
    // Each side compares in 64 bits before narrowing, so 2147483647 is kept and 2147483648 is
    // skipped instead of wrapping to a negative number.
    bool fitsInt = value.is_number_unsigned()  ? value.get<uint64_t>() <= INT_MAX
                   : value.is_number_integer() ? value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX
                                               : false;
    if (fitsInt) {
      m_values.emplace(key, value.get<int>());
    } else if (value.is_number_float()) {
      m_values.emplace(key, value.get<float>());
    } else if (value.is_string()) {
      m_values.emplace(key, value.get<std::string>());
    } else {
      skipped += fmt::format("{}\"{}\" ({})", skipped.empty() ? "" : ", ", key,
                             value.is_number() ? "integer out of range" : value.type_name());
    }
  }
  if (skipped.empty()) return Status::Success();
  std::string message =
      fmt::format("{}: values of unsupported kind skipped: {}", m_file.string(), skipped);
  Status aside = SetAside(true);
  log::Error("{}; {}", message, aside ? "a copy of the file was kept aside" : aside.Error());
  // The file no longer matches memory: the next save rewrites it without the skipped values.
  m_dirty = true;
  return Status::Failure(message, std::make_error_code(std::errc::invalid_argument));
}

// Moves (or copies, keeping the original in place) the file to the first free ".corrupt" name.
Status PreferenceStore::SetAside(bool keepOriginal) {
  std::error_code error;
  std::filesystem::path target;
  // For prefs.json the names tried are prefs.json.corrupt, prefs.json.corrupt.2 and so on, so
  // earlier set-aside files are kept.
  for (int attempt = 1; attempt < 1000; ++attempt) {
    target = m_file;
    target += attempt == 1 ? ".corrupt" : fmt::format(".corrupt.{}", attempt);
    if (!std::filesystem::exists(target, error)) break;
  }
  if (keepOriginal) {
    std::filesystem::copy_file(m_file, target, error);
  } else {
    std::filesystem::rename(m_file, target, error);
  }
  if (error) {
    return Status::Failure(
        fmt::format("cannot keep \"{}\" aside as \"{}\": {}", m_file.string(), target.string(), error.message()),
        error);
  }
  return Status::Success();
}

Status PreferenceStore::Save() {
  // Tested before the path, so a store without a folder still saves successfully while it has no
  // changes.
  if (!m_dirty) return Status::Success();
  if (m_file.empty()) return Status::Failure("cannot save the preferences: the data folder is unavailable");
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : m_values) {
    // The kind survives the round trip as well: 2.0f is formatted as "2", becomes the double 2 and
    // is written as 2.0, which the next load reads as a float again.
    if (const float* number = std::get_if<float>(&value)) {
      // The shortest text that reads back as this float, so the file shows 0.1 rather than
      // 0.10000000149011612; converting back to float gives the same value.
      json[key] = std::strtod(fmt::format("{}", *number).c_str(), nullptr);
    } else if (const int* whole = std::get_if<int>(&value)) {
      json[key] = *whole;
    } else {
      json[key] = std::get<std::string>(value);
    }
  }
  Status status = SaveJsonFile(m_file, json);
  // After a failed write the flag stays set, so a later Save tries again.
  if (status) m_dirty = false;
  return status;
}

// A value of another kind counts as absent: a stored 2.5 gives the default, not 2.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto found = m_values.find(key);
  if (found == m_values.end()) return defaultValue;
  const int* value = std::get_if<int>(&found->second);
  return value ? *value : defaultValue;
}

// Unlike GetInt this also accepts the other number kind, so a 1 in the file can be read as 1.0.
// Integers beyond 16777216 may be rounded, as float cannot hold each of them.
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto found = m_values.find(key);
  if (found == m_values.end()) return defaultValue;
  if (const float* value = std::get_if<float>(&found->second)) return *value;
  if (const int* value = std::get_if<int>(&found->second)) return static_cast<float>(*value);
  return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, const std::string& defaultValue) const {
  auto found = m_values.find(key);
  if (found == m_values.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Put(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity; nlohmann would write null, which the next load skips as
  // unsupported. The old value stays in place.
  if (!std::isfinite(value)) {
    log::Warning("preference \"{}\" not changed: {} cannot be stored", key, value);
    return;
  }
  Put(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
  if (!IsUtf8(value)) {
    log::Warning("preference \"{}\" not changed: the text is not valid UTF-8", key);
    return;
  }
  Put(key, std::move(value));
}

// The common end of the three setters, and where keys are checked. Storing an equal value leaves
// m_dirty alone, so it causes no write; the same number in another kind, int 1 over float 1.0,
// counts as a change.
void PreferenceStore::Put(std::string_view key, Value value) {
  if (!IsUtf8(std::string(key))) {
    log::Warning("preference key {:?} refused: a key must be valid UTF-8", key);
    return;
  }
  auto found = m_values.find(key);
  if (found == m_values.end()) {
    m_values.emplace(std::string(key), std::move(value));
  } else if (found->second != value) {
    found->second = std::move(value);
  } else {
    return;
  }
  m_dirty = true;
}

// Ignores the kind, so it can be true for a key whose getter still returns the default.
bool PreferenceStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto found = m_values.find(key);
  if (found == m_values.end()) return;
  m_values.erase(found);
  m_dirty = true;
}

void PreferenceStore::DeleteAll() {
  if (m_values.empty()) return;
  m_values.clear();
  m_dirty = true;
}

namespace {

// A static inside a function is built on the first call, so it is ready even when used during the
// start-up of other static objects.
std::unique_ptr<PreferenceStore>& Owned() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
PreferenceStore* g_override = nullptr;

}  // namespace

// Creation waits for the first use, because building the store asks for the data folder and reads
// the file. The reference must not be kept across Use(nullptr), which destroys the owned store.
PreferenceStore& PlayerPrefs::Store() {
  if (g_override) return *g_override;
  if (!Owned()) Owned() = std::make_unique<PreferenceStore>(DataFolder::PathOf("prefs.json"));
  return *Owned();
}

// An override is not owned and must live until it is replaced. Passing nullptr also drops the
// owned store, so the next access loads prefs.json from the folder chosen by then; StartDevice
// relies on this after configuring the folder.
void PlayerPrefs::Use(PreferenceStore* store) {
  g_override = store;
  if (!store) Owned().reset();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string value) { Store().SetString(key, std::move(value)); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

// Adds the logging that PreferenceStore::Save leaves to its caller. If no store exists yet, this
// call creates and loads one first.
Status PlayerPrefs::Save() {
  Status status = Store().Save();
  if (!status) log::Error("preferences not saved: {}", status.Error());
  return status;
}

}  // namespace engine
