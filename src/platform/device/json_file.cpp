#include "platform/device/json_file.h"

#include "platform/device/atomic_file.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {

// nlohmann's message minus its tag and its own position prefix: the problem alone.
std::string Problem(const std::string& what) {
  if (auto column = what.find(", column "); column != std::string::npos) {
    if (auto colon = what.find(": ", column); colon != std::string::npos) return what.substr(colon + 2);
  }
  if (auto end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
  return what;
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Result<nlohmann::json>::Failure(fmt::format("{}: the file is empty", source),
                                           std::make_error_code(std::errc::illegal_byte_sequence));
  }
  try {
    return Result<nlohmann::json>::Success(nlohmann::json::parse(text.begin(), text.end()));
  } catch (const nlohmann::json::parse_error& error) {
    return Result<nlohmann::json>::Failure(fmt::format("{}: {}", source, DescribeJsonParseError(text, error)),
                                           std::make_error_code(std::errc::illegal_byte_sequence));
  }
}

std::string DescribeJsonParseError(std::string_view text, const nlohmann::json::parse_error& error) {
  // `byte` counts the characters read including the offending one.
  size_t offset = std::min<size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
  std::string_view before = text.substr(0, offset);
  size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  size_t lineStart = before.rfind('\n');
  size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return fmt::format("malformed JSON at line {}, column {} (byte offset {}): {}", line, column, offset,
                     Problem(error.what()));
}

std::string DescribeJsonValue(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return std::string("boolean ") + (value.get<bool>() ? "true" : "false");
    case Type::string: {
      std::string text = value.dump();
      if (text.size() > 40) text = text.substr(0, 37) + "...";
      return "string " + text;
    }
    case Type::number_integer:
    case Type::number_unsigned:
    case Type::number_float: return "number " + value.dump();
    case Type::array: return "an array of " + std::to_string(value.size());
    case Type::object: return "an object";
    default: return "a value of another kind";
  }
}

Result<nlohmann::json> LoadJsonFile(const std::filesystem::path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) return Result<nlohmann::json>::Failure(bytes.Error(), bytes.Code());
  return ParseJson(bytes.Value(), path.string());
}

Status SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& value, int indent) {
  std::string text;
  try {
    text = value.dump(indent);
  } catch (const nlohmann::json::type_error& error) {
    return Status::Failure(fmt::format("cannot write \"{}\": {}", path.string(), Problem(error.what())),
                           std::make_error_code(std::errc::invalid_argument));
  }
  if (indent >= 0) text += '\n';
  return WriteFileAtomically(path, text);
}

}  // namespace engine
