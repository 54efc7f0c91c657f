/*
 * Parses, describes and saves JSON so that problems come back as a Result or Status instead of an
 * exception. ParseJson runs its own scan for limits before nlohmann's parser; problems with a
 * known offset pass through DescribeJsonError, which turns the byte offset into a line and column,
 * and Malformed puts the source in front. LoadJsonFile and SaveJsonFile add the file access around
 * this. The remaining functions word the messages for readers that check fields and value kinds.
 */
#include "platform/device/json_file.h"

#include "platform/device/atomic_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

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

namespace {

struct ScanProblem {
  size_t offset = 0;
  std::string problem;
};

// What nlohmann's parser would not report with a place: nesting past the limit and numbers that
// overflow a double. Strings are skipped (their own errors are nlohmann's).
std::optional<ScanProblem> ScanForLimits(std::string_view text) {
  // Stray closing brackets can take the depth below zero. That does no harm, because the scan
  // leaves syntax to the parser, which rejects such text.
  int depth = 0;
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < size && text[i] != '"'; ++i) {
        // Step over the escaped character too, so that \" does not end the string early. An
        // unterminated string runs i past the end, which ends the scan and leaves the report to
        // the parser.
        if (text[i] == '\\') ++i;
      }
      ++i;
      continue;
    }
    if (c == '[' || c == '{') {
      // With a limit of 64, the 64th open bracket still passes and the 65th is reported at its own
      // offset.
      if (++depth > kMaxJsonDepth) {
        return ScanProblem{i, fmt::format("values are nested more than {} levels deep", kMaxJsonDepth)};
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const size_t start = i;
      // Takes a loose run of number characters without checking the grammar; something like 1-2 is
      // swallowed whole here and refused by the parser later.
      while (i < size && (text[i] == '-' || text[i] == '+' || text[i] == '.' || text[i] == 'e' || text[i] == 'E' ||
                          (text[i] >= '0' && text[i] <= '9'))) {
        ++i;
      }
      // from_chars gives the same error code at both ends of the range, so strtod decides: 1e999
      // becomes infinity and fails, 1e-999 becomes 0 and passes.
      double value = 0;
      const auto parsed = std::from_chars(text.data() + start, text.data() + i, value);
      // Out of range covers underflow too, which reads as 0; only a value that overflows fails.
      if (parsed.ec == std::errc::result_out_of_range &&
          std::isinf(std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr))) {
        return ScanProblem{start, fmt::format("the number {} is too large", text.substr(start, i - start))};
      }
      // i already stands on the character after the number. Another step would miss the bracket in
      // "[1]" and upset the depth.
      continue;
    }
    ++i;
  }
  return std::nullopt;
}

// One error code for malformed text of whatever kind, so that callers can tell it from a failure
// to read the file, whose own code LoadJsonFile passes on.
Result<nlohmann::json> Malformed(std::string_view source, std::string message) {
  return Result<nlohmann::json>::Failure(fmt::format("{}: {}", source, message),
                                         std::make_error_code(std::errc::illegal_byte_sequence));
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Malformed(source, "the file is empty");
  }
  if (auto problem = ScanForLimits(text)) return Malformed(source, DescribeJsonError(text, problem->offset, problem->problem));
  try {
    return Result<nlohmann::json>::Success(nlohmann::json::parse(text.begin(), text.end()));
  } catch (const nlohmann::json::parse_error& error) {
    return Malformed(source, DescribeJsonParseError(text, error));
  } catch (const nlohmann::json::exception& error) {
    // Anything else the parser raises (a range error the scan missed) is still our error.
    return Malformed(source, fmt::format("malformed JSON: {}", Problem(error.what())));
  }
}

std::string DescribeJsonError(std::string_view text, size_t offset, std::string_view problem) {
  // For "{\n  x" and offset 4, one newline comes before, so the line is 2; it sits at index 1, so
  // the column is 4 - 2 + 1 = 3. Columns count bytes, so a multi-byte UTF-8 character advances
  // them by more than one.
  offset = std::min(offset, text.size());
  std::string_view before = text.substr(0, offset);
  size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  size_t lineStart = before.rfind('\n');
  size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return fmt::format("malformed JSON at line {}, column {} (byte offset {}): {}", line, column, offset, problem);
}

std::string DescribeJsonParseError(std::string_view text, const nlohmann::json::parse_error& error) {
  // `byte` counts the characters read including the offending one.
  size_t offset = std::min<size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
  return DescribeJsonError(text, offset, Problem(error.what()));
}

namespace {

// Levenshtein distance with a single row: row[j] is the distance from the first i characters of a
// to the first j of b. The old row[j] is saved before it is overwritten, since the next column
// needs it as its diagonal. "Colour" to "color" costs 1; two swapped neighbours, "nmae" to "name",
// cost 2.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string UnknownFieldWarning(std::string_view key, const std::vector<std::string>& known) {
  std::string message = "unknown field, ignored";
  std::string_view best;
  // The strict comparison below lets distances 0 to 2 through, 0 being a key that differs in case
  // alone. Among equally close names the first in the list wins.
  size_t bestDistance = 3;  // suggest only close names
  for (const auto& name : known) {
    const size_t distance = EditDistance(key, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  if (!best.empty()) message += " (did you mean \"" + std::string(best) + "\"?)";
  return message;
}

std::string DescribeJsonValue(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return std::string("boolean ") + (value.get<bool>() ? "true" : "false");
    case Type::string: {
      std::string text = value.dump();
      // The limit counts the quotes and escapes that dump adds; a longer text keeps 37 characters
      // plus three dots, which makes 40.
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

Result<nlohmann::json> LoadJsonFile(const std::filesystem::path& path, FileKind kind) {
  auto bytes = ReadFile(path, kind);
  if (!bytes) return Result<nlohmann::json>::Failure(bytes.Error(), bytes.Code());
  return ParseJson(bytes.Value(), path.string());
}

Status SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& value, int indent) {
  std::string text;
  // dump throws on a string that is not UTF-8. The whole text is built before the file is touched,
  // so such a failure leaves the existing file as it was.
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
