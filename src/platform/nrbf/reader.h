// Strict reader of the MS-NRBF streams written by writer.h (and by the .NET writer of the same
// shapes). Every malformed stream is refused with a message that names the problem and the byte
// offset where it was found; nothing in a hostile stream can crash, hang or make the reader
// allocate more than the stream's own size justifies (every length and count is checked against
// the bytes that remain before anything is reserved).
//
// Accepted: the serialization header (version 1.0), BinaryLibrary records, one root object that
// is either a BinaryObjectString or a ClassWithMembersAndTypes whose members are fixed-size
// primitives or strings (BinaryObjectString, MemberReference to an earlier string, ObjectNull),
// then MessageEnd and nothing after it. Everything else is refused by name.
#pragma once

#include "platform/nrbf/records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine::nrbf {

struct ReadError {
  std::size_t offset = 0;  // byte offset in the stream where the problem was found
  std::string problem;     // what is wrong, without the offset

  // "at byte 22: ..." — the form for logs and tools.
  std::string Describe() const;
};

template <class T>
class ReadResult {
 public:
  static ReadResult Success(T value) {
    ReadResult result;
    result.m_value = std::move(value);
    return result;
  }
  static ReadResult Failure(ReadError error) {
    ReadResult result;
    result.m_error = std::move(error);
    return result;
  }

  bool IsOk() const { return m_value.has_value(); }
  explicit operator bool() const { return IsOk(); }
  // Only valid when IsOk().
  const T& Value() const& { return *m_value; }
  T&& Value() && { return std::move(*m_value); }
  // Only meaningful when !IsOk().
  const ReadError& Error() const { return m_error; }

 private:
  std::optional<T> m_value;
  ReadError m_error;
};

struct Stream {
  std::int32_t rootId = 0;
  std::size_t rootOffset = 0;  // where the root object's record starts
  std::variant<std::string, ClassObject> root;
};

// Reads a whole stream with either kind of root.
ReadResult<Stream> ReadStream(std::string_view bytes);

// Reads a stream whose root must be a string (the save file); any other root is an error.
ReadResult<std::string> ReadStringStream(std::string_view bytes);

// Reads a stream whose root must be a class object (the sound settings).
ReadResult<ClassObject> ReadClassStream(std::string_view bytes);

// Index of the first byte that is not part of valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF), or std::nullopt when all of `text` is valid.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

}  // namespace engine::nrbf
