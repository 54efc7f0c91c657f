// Builds MS-NRBF byte sequences by hand for the reader and writer tests, so that expected bytes
// never come from the code under test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::nrbf::testing {

class Bytes {
 public:
  Bytes& U8(int value) {
    m_bytes.push_back(static_cast<char>(value & 0xFF));
    return *this;
  }
  Bytes& U8s(std::initializer_list<int> values) {
    for (int value : values) U8(value);
    return *this;
  }
  Bytes& I32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) U8(static_cast<int>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Raw(std::string_view text) {
    m_bytes.append(text);
    return *this;
  }
  // A length prefix for strings shorter than 128 bytes, then the text.
  Bytes& Str(std::string_view text) {
    U8(static_cast<int>(text.size()));
    return Raw(text);
  }
  Bytes& Header(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
    return U8(0x00).I32(rootId).I32(-1).I32(major).I32(minor);
  }
  Bytes& Library(std::int32_t id, std::string_view name) { return U8(0x0C).I32(id).Str(name); }
  Bytes& ObjectString(std::int32_t id, std::string_view text) { return U8(0x06).I32(id).Str(text); }
  Bytes& End() { return U8(0x0B); }

  std::size_t size() const { return m_bytes.size(); }
  const std::string& str() const { return m_bytes; }
  operator std::string_view() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// The header as every stream of ours starts: root id 1, header id -1, version 1.0.
inline const std::string kHeader = Bytes().Header().str();

}  // namespace engine::nrbf::testing
