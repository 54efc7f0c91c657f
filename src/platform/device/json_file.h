// Reading and writing JSON files with nlohmann-json, with errors a person can act on: a parse
// failure names the file, the line, the column, the byte offset and the problem; a record that
// does not fit its type names the file and the mismatch. Records convert by member name through
// nlohmann's to_json/from_json (e.g. NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT).
#pragma once

#include "platform/device/atomic_file.h"
#include "platform/device/result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The one way to parse JSON text: every failure of the parser (syntax, a number too large for a
// double such as 1e999, nesting deeper than kMaxJsonDepth, text that is not UTF-8) becomes an
// error "<source>: malformed JSON at line L, column C (byte offset B): <problem>"; nothing throws.
// `source` names the text in messages (usually the file path).
Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source);

inline constexpr int kMaxJsonDepth = 64;

// "malformed JSON at line L, column C (byte offset B): <problem>" for a problem found at byte
// `offset` of `text`; shared by every JSON reader so that all name a place the same way.
std::string DescribeJsonError(std::string_view text, size_t offset, std::string_view problem);

// "malformed JSON at line L, column C (byte offset B): <problem>" for a parse error of `text`,
// for readers that add the file and their own context in front.
std::string DescribeJsonParseError(std::string_view text, const nlohmann::json::parse_error& error);

// What a reader found where it expected something else, for "expected X, found Y" messages:
// "null", "boolean true", "string \"2\"" (cut at 40 characters), "number 2.5", "an array of 3",
// "an object".
std::string DescribeJsonValue(const nlohmann::json& value);

Result<nlohmann::json> LoadJsonFile(const std::filesystem::path& path, FileKind kind = FileKind::Content);

// The warning for an object key that no field reads, the one rule of every authored JSON reader:
// "unknown field, ignored", plus " (did you mean \"x\"?)" for the nearest known key when one is
// close (fewer than three edits, case ignored).
std::string UnknownFieldWarning(std::string_view key, const std::vector<std::string>& known);

// Written crash-safely (atomic_file.h). `indent` < 0 writes compact text.
Status SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& value, int indent = 2);

// Converts parsed JSON to a record; a type mismatch becomes an error naming `source`.
template <class T>
Result<T> JsonToRecord(const nlohmann::json& value, std::string_view source) {
  try {
    return Result<T>::Success(value.get<T>());
  } catch (const nlohmann::json::exception& error) {
    std::string what = error.what();
    // Drop nlohmann's "[json.exception.type_error.302] " tag.
    if (auto end = what.find("] "); what.starts_with("[json.exception.") && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    return Result<T>::Failure(std::string(source) + ": " + what,
                              std::make_error_code(std::errc::invalid_argument));
  }
}

template <class T>
Result<T> LoadJsonRecord(const std::filesystem::path& path) {
  auto json = LoadJsonFile(path);
  if (!json) return Result<T>::Failure(json.Error(), json.Code());
  return JsonToRecord<T>(json.Value(), path.string());
}

}  // namespace engine
