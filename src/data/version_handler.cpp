/*
 * Splits a dotted version text into numbers and compares, prints and hashes the resulting lists. A
 * piece that fails the integer parse becomes -1 in its place, so bad input still gives a list with
 * at least one entry. Everything after parsing works on the numbers alone, so "1.02" equals "1.2".
 */
#include "data/version_handler.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace Tolvek {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// An ordinary 32-bit decimal parse: surrounding white space and one leading sign allowed.
bool ParseInt32(std::string_view text, std::int32_t& out) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus sign itself, so without this check "+-5" would pass as -5.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  // In 64 bits the magnitude 2147483648 fits before the sign is applied, so "-2147483648" passes
  // and "2147483648" fails the range check.
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

std::vector<std::int32_t> VersionParser::GetParsedVersion(std::string_view version) {
  if (version.empty()) return {-1};
  std::vector<std::int32_t> components;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = version.find('.', start);
    // A start equal to the length is valid for substr and yields an empty piece, so "1." gives [1,
    // -1].
    const std::string_view piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    std::int32_t value = -1;
    if (!ParseInt32(piece, value)) value = -1;
    components.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return components;
}

std::string VersionHandler::ToString() const {
  std::string text;
  for (std::size_t i = 0; i < m_version.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(m_version[i]);
  }
  return text;
}

std::size_t VersionHandler::Hash() const {
  // Equal lists must hash equally for unordered containers; the length and the order of components
  // both enter the mix.
  std::size_t hash = m_version.size();
  for (std::int32_t component : m_version) {
    hash ^= std::hash<std::int32_t>()(component) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

// The first differing component decides: 1.2 against 1.10 ends at 2 < 10. Equal lists give false
// in both directions.
bool VersionHandler::Less(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i >= b.size()) return false;  // a has more components and agreed so far
    if (a[i] < b[i]) return true;
    if (a[i] > b[i]) return false;
  }
  return b.size() > a.size();  // a strict prefix is smaller
}

}  // namespace Tolvek
