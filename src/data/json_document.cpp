/*
 * Turns JSON text into a tree of nodes by recursive descent. Document's constructor runs a Parser,
 * which moves one position, m_pos, forward through the text and fills the nodes in place. Each
 * value method starts on the first character of its construct and leaves m_pos just past the last
 * one; skipping the space around it is the caller's job. The first problem throws a Failure, which
 * unwinds all the recursion and ends up as the document's error.
 */
#include "data/json_document.h"

#include "platform/nrbf/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tolvek::json {

// Thrown by Parser::Fail and caught in Document's constructor, so it does not reach the document's
// users.
struct Failure {
  ParseError error;
};

class Parser {
 public:
  Parser(std::string_view text, Document& document) : m_text(text), m_document(document) {}

  // The root must be the whole text apart from white space: "1 2" fails at offset 2.
  void Run(Node& root) {
    SkipSpace();
    ParseValue(root, 0);
    SkipSpace();
    if (m_pos != m_text.size()) Fail(m_pos, "unexpected text after the end of the value");
  }

 private:
  [[noreturn]] void Fail(std::size_t offset, std::string problem) {
    throw Failure{ParseError{offset, std::move(problem)}};
  }

  bool AtEnd() const { return m_pos >= m_text.size(); }
  // Does no bounds check, so callers must rule out AtEnd first.
  char Peek() const { return m_text[m_pos]; }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++m_pos;
    }
  }

  void Expect(char c, const char* what) {
    if (AtEnd()) Fail(m_pos, std::string("the text ends where ") + what + " was expected");
    if (Peek() != c) Fail(m_pos, std::string("expected ") + what);
    ++m_pos;
  }

  // Here depth is the number of containers around this value. Only objects and arrays add one, so
  // plain values do not count towards the limit.
  void ParseValue(Node& node, int depth) {
    if (AtEnd()) Fail(m_pos, "the text ends where a value was expected");
    switch (Peek()) {
      case '{': ParseObject(node, depth + 1); return;
      case '[': ParseArray(node, depth + 1); return;
      case '"':
        node.kind = Node::Kind::String;
        node.text = ParseString();
        return;
      case 't': ParseLiteral("true", node, Node::Kind::Boolean, true); return;
      case 'f': ParseLiteral("false", node, Node::Kind::Boolean, false); return;
      case 'n': ParseLiteral("null", node, Node::Kind::Null, false); return;
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
          ParseNumber(node);
          return;
        }
        Fail(m_pos, "expected a value");
    }
  }

  void ParseLiteral(std::string_view word, Node& node, Node::Kind kind, bool value) {
    // Near the end of the text substr returns fewer characters, so a cut-off "tru" simply compares
    // unequal. Letters after the word, as in "truex", are left for the caller to reject.
    if (m_text.substr(m_pos, word.size()) != word) Fail(m_pos, "expected a value");
    m_pos += word.size();
    node.kind = kind;
    node.boolean = value;
  }

  void CheckDepth(int depth) {
    // Bounds the recursion, and with it the stack that a long run of '[' could use. The outermost
    // container has depth 1, so 64 levels pass and the 65th fails.
    if (depth > Document::kMaxDepth) Fail(m_pos, "values are nested more than 64 levels deep");
  }

  void ParseObject(Node& node, int depth) {
    CheckDepth(depth);
    node.kind = Node::Kind::Object;
    ++m_pos;
    SkipSpace();
    // The empty object is handled before the loop because inside it a name is required; this is
    // why a trailing comma, as in {"a":1,}, is rejected.
    if (!AtEnd() && Peek() == '}') {
      ++m_pos;
      return;
    }
    for (;;) {
      SkipSpace();
      if (AtEnd() || Peek() != '"') Fail(m_pos, AtEnd() ? "the text ends inside an object" : "expected a member name");
      // The reference stays valid through the recursion below, which grows only the vectors of the
      // member's own value, not this one.
      Member& member = node.members.emplace_back();
      member.key = ParseString();
      SkipSpace();
      Expect(':', "':' after a member name");
      SkipSpace();
      ParseValue(member.value, depth);
      SkipSpace();
      if (AtEnd()) Fail(m_pos, "the text ends inside an object");
      if (Peek() == ',') {
        ++m_pos;
        continue;
      }
      Expect('}', "',' or '}' in an object");
      return;
    }
  }

  void ParseArray(Node& node, int depth) {
    CheckDepth(depth);
    node.kind = Node::Kind::Array;
    ++m_pos;
    SkipSpace();
    if (!AtEnd() && Peek() == ']') {
      ++m_pos;
      return;
    }
    for (;;) {
      SkipSpace();
      // After a comma a value must follow, so "[1,]" fails here on the ']'.
      ParseValue(node.items.emplace_back(), depth);
      SkipSpace();
      if (AtEnd()) Fail(m_pos, "the text ends inside an array");
      if (Peek() == ',') {
        ++m_pos;
        continue;
      }
      Expect(']', "',' or ']' in an array");
      return;
    }
  }

  void ParseNumber(Node& node) {
    const std::size_t start = m_pos;
    bool whole = true;
    if (Peek() == '-') ++m_pos;
    if (AtEnd() || !IsDigit(Peek())) Fail(m_pos, "expected a digit");
    // A leading 0 must stand alone: for "01" the number ends after the 0, and the caller then
    // fails on the 1.
    if (Peek() == '0') {
      ++m_pos;
    } else {
      while (!AtEnd() && IsDigit(Peek())) ++m_pos;
    }
    if (!AtEnd() && Peek() == '.') {
      whole = false;
      ++m_pos;
      if (AtEnd() || !IsDigit(Peek())) Fail(m_pos, "expected a digit after '.'");
      while (!AtEnd() && IsDigit(Peek())) ++m_pos;
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      whole = false;
      ++m_pos;
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++m_pos;
      if (AtEnd() || !IsDigit(Peek())) Fail(m_pos, "expected a digit in the exponent");
      while (!AtEnd() && IsDigit(Peek())) ++m_pos;
    }
    // Kept for every number kind, since Describe prints the number as it was written.
    node.text = m_text.substr(start, m_pos - start);
    const char* first = node.text.data();
    const char* last = first + node.text.size();
    // The exact value is kept in a 64-bit integer, because a double cannot hold every whole number
    // above 2^53. 18446744073709551615 is still Unsigned; one more makes from_chars report a range
    // error and falls through to Float.
    if (whole) {
      if (node.text.front() == '-') {
        if (std::from_chars(first, last, node.integer).ec == std::errc()) {
          node.kind = Node::Kind::Integer;
          node.number = static_cast<double>(node.integer);
          return;
        }
      } else if (std::from_chars(first, last, node.unsignedValue).ec == std::errc()) {
        node.kind = Node::Kind::Unsigned;
        node.number = static_cast<double>(node.unsignedValue);
        return;
      }
    }
    // Fractions, exponents and whole numbers beyond 64 bits.
    node.kind = Node::Kind::Float;
    if (std::from_chars(first, last, node.number).ec != std::errc() || !std::isfinite(node.number)) {
      Fail(start, "the number " + std::string(node.text) + " is too large");
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::uint32_t ParseHex4() {
    // The subtraction cannot wrap, because m_pos never passes the end of the text.
    if (m_text.size() - m_pos < 4) Fail(m_pos, "the text ends inside a \\u escape");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(m_text[m_pos + static_cast<std::size_t>(i)]);
      if (digit < 0) Fail(m_pos, "a \\u escape needs four hexadecimal digits");
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    m_pos += 4;
    return value;
  }

  // Expects a code point up to 0x10FFFF that is not a surrogate, which ParseString ensures. The
  // first byte carries the length and the top bits, each later byte six more: 0x20AC becomes E2 82
  // AC.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // At the opening quote; returns the decoded value.
  std::string_view ParseString() {
    const std::size_t open = m_pos++;
    const std::size_t start = m_pos;
    // Fast path: no escapes.
    while (!AtEnd() && Peek() != '"' && Peek() != '\\' && static_cast<unsigned char>(Peek()) >= 0x20) ++m_pos;
    if (AtEnd()) Fail(open, "a string is not closed");
    if (Peek() == '"') {
      // Without escapes the text itself is the value, so nothing is copied.
      std::string_view raw = m_text.substr(start, m_pos - start);
      if (auto bad = engine::nrbf::FindInvalidUtf8(raw)) Fail(start + *bad, "a string is not valid UTF-8");
      ++m_pos;
      return raw;
    }
    // The decoded copy lives in the document's deque, where adding more strings does not move the
    // earlier ones; the views handed out stay valid, which a vector of strings would not
    // guarantee.
    std::string& out = m_document.m_decoded.emplace_back(m_text.substr(start, m_pos - start));
    const std::size_t checkedUpTo = m_pos;
    if (auto bad = engine::nrbf::FindInvalidUtf8(m_text.substr(start, checkedUpTo - start))) {
      Fail(start + *bad, "a string is not valid UTF-8");
    }
    for (;;) {
      if (AtEnd()) Fail(open, "a string is not closed");
      const char c = Peek();
      if (c == '"') {
        ++m_pos;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) Fail(m_pos, "a control character inside a string must be escaped");
      if (c != '\\') {
        const std::size_t runStart = m_pos;
        while (!AtEnd() && Peek() != '"' && Peek() != '\\' && static_cast<unsigned char>(Peek()) >= 0x20) ++m_pos;
        std::string_view run = m_text.substr(runStart, m_pos - runStart);
        // Checking run by run misses nothing: a run ends at the end of the text or before an ASCII
        // byte, which can never belong to a multi-byte character.
        if (auto bad = engine::nrbf::FindInvalidUtf8(run)) Fail(runStart + *bad, "a string is not valid UTF-8");
        out.append(run);
        continue;
      }
      // Keeps the backslash's offset, so errors in the escape point at its start.
      const std::size_t escape = m_pos++;
      if (AtEnd()) Fail(escape, "a string is not closed");
      switch (m_text[m_pos++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = ParseHex4();
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (m_text.substr(m_pos, 2) != "\\u") Fail(escape, "a \\u escape holds half a surrogate pair");
            m_pos += 2;
            const std::uint32_t low = ParseHex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail(escape, "a \\u escape holds half a surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            Fail(escape, "a \\u escape holds half a surrogate pair");
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          Fail(escape, "unknown escape in a string");
      }
    }
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  Document& m_document;
};

Document::Document(std::string_view text) {
  try {
    Parser(text, *this).Run(m_root);
  } catch (Failure& failure) {
    m_error = std::move(failure.error);
    // Drops the half-built tree, so after an error the root is a plain Null node.
    m_root = Node{};
  }
}

// Searches from the back so that the last of repeated keys wins. On a node that is not an object
// the list is empty and the result is nullptr.
const Node* Node::Find(std::string_view key) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

std::string Node::Describe() const {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return boolean ? "true" : "false";
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Float: return std::string(text);
    case Kind::String: {
      // Shows at most 37 bytes. If the cut would fall inside a UTF-8 character, the loop below
      // moves it back to that character's first byte, so the message stays valid UTF-8.
      std::size_t cut = std::min<std::size_t>(text.size(), 37);
      while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      std::string shown(text.substr(0, cut));
      if (cut < text.size()) shown += "...";
      return "the string \"" + shown + "\"";
    }
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "a value";
}

}  // namespace Tolvek::json
