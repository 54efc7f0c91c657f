// A small, strict JSON reader for the save file's text: faster than a general-purpose DOM and
// safe against hostile input (nesting is limited, every error names its byte offset). Strings
// without escapes point into the source text, which must outlive the document. Object members
// keep their order; a key given twice resolves to the last one, as general readers do.
// Internal to the save file code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek::json {

struct Member;

struct Node {
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;    // Kind::Integer (negative whole numbers)
  std::uint64_t unsignedValue = 0;  // Kind::Unsigned (non-negative whole numbers)
  double number = 0;           // every number kind
  std::string_view text;       // a string's value, or a number's source text
  std::vector<Node> items;     // Kind::Array
  std::vector<Member> members; // Kind::Object

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
  bool IsWholeNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned; }
  // The member of that key (the last one when repeated), or nullptr.
  const Node* Find(std::string_view key) const;
  // "1.5", "true", "null", "the string \"x\"", "an array", "an object" for messages.
  std::string Describe() const;
};

struct Member {
  std::string_view key;
  Node value;
};

struct ParseError {
  std::size_t offset = 0;
  std::string problem;
};

class Document {
 public:
  // Parses the whole text; nullopt-free: check error() after.
  explicit Document(std::string_view text);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::optional<ParseError>& error() const { return m_error; }
  const Node& root() const { return m_root; }

  static constexpr int kMaxDepth = 64;

 private:
  friend class Parser;
  std::deque<std::string> m_decoded;  // strings that had escapes
  Node m_root;
  std::optional<ParseError> m_error;
};

}  // namespace Tolvek::json
