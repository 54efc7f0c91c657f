// Dotted version strings ("1.4.2") as lists of integers, compared component by component.
// `VersionParser` does the parsing: each dot-separated piece (empty pieces included) becomes a
// 32-bit integer, -1 when it is not one; an empty string gives [-1]. `VersionHandler` holds one
// parsed version and compares it numerically (1.2 < 1.10), a strict prefix being smaller
// (1.2 < 1.2.0), so 1.0 and 1 are different versions. The boot compares the running version with
// the stored one; no decision depends on it yet, the operators are there for a later migration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek {

struct VersionParser {
  static std::vector<std::int32_t> GetParsedVersion(std::string_view version);
};

class VersionHandler {
 public:
  VersionHandler() : VersionHandler(std::string_view{}) {}
  explicit VersionHandler(std::string_view version) : m_version(VersionParser::GetParsedVersion(version)) {}

  const std::vector<std::int32_t>& components() const { return m_version; }
  // The components joined by "." ([1, -1, 3] gives "1.-1.3").
  std::string ToString() const;
  std::size_t Hash() const;

  // Equal to another handler; any other kind of object is never equal.
  bool Equals(const VersionHandler& other) const { return *this == other; }
  template <class Other>
  bool Equals(const Other&) const {
    return false;
  }

  friend bool operator==(const VersionHandler& a, const VersionHandler& b) { return a.m_version == b.m_version; }
  friend bool operator!=(const VersionHandler& a, const VersionHandler& b) { return !(a == b); }
  friend bool operator<(const VersionHandler& a, const VersionHandler& b) { return Less(a.m_version, b.m_version); }
  friend bool operator>(const VersionHandler& a, const VersionHandler& b) { return b < a; }
  friend bool operator<=(const VersionHandler& a, const VersionHandler& b) { return a < b || a == b; }
  friend bool operator>=(const VersionHandler& a, const VersionHandler& b) { return b < a || a == b; }

  // A version string on the right is parsed first.
  friend bool operator==(const VersionHandler& a, std::string_view b) { return a == VersionHandler(b); }
  friend bool operator!=(const VersionHandler& a, std::string_view b) { return a != VersionHandler(b); }
  friend bool operator<(const VersionHandler& a, std::string_view b) { return a < VersionHandler(b); }
  friend bool operator>(const VersionHandler& a, std::string_view b) { return a > VersionHandler(b); }
  friend bool operator<=(const VersionHandler& a, std::string_view b) { return a <= VersionHandler(b); }
  friend bool operator>=(const VersionHandler& a, std::string_view b) { return a >= VersionHandler(b); }

 private:
  static bool Less(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b);

  std::vector<std::int32_t> m_version;
};

}  // namespace Tolvek

template <>
struct std::hash<Tolvek::VersionHandler> {
  std::size_t operator()(const Tolvek::VersionHandler& version) const { return version.Hash(); }
};
