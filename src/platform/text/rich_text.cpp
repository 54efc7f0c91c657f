/*
 * Turns marked-up UTF-8 into two parallel arrays, one code point and one complete style per
 * visible character. The text is decoded first, so tags are scanned over code points. Size and
 * colour each keep a stack and bold a counter, and every emitted character takes a snapshot of
 * them. A tag that is not understood is shown as text, not dropped.
 */
#include "platform/text/rich_text.h"

#include "platform/text/font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::text {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The cast matters: std::tolower is undefined for negative char values.
std::string Lower(std::string value) {
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value;
}

// Strict number: digits with an optional fraction, nothing else.
bool ParseNumber(const std::string& text, float& out) {
  // ".5" and "5." pass; ".", "-1" and "1e3" do not. `out` is written only on success.
  if (text.empty() || text.size() > 12) return false;
  bool dot = false;
  bool digit = false;
  for (char c : text) {
    if (c == '.') {
      if (dot) return false;
      dot = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  out = std::strtof(text.c_str(), nullptr);
  return true;
}

}  // namespace

// Accepts '#' with 3, 4, 6 or 8 hex digits, or a name from the table in any letter case,
// optionally in quotes. `out` is left alone on failure.
bool ParseColor(const std::string& rawValue, glm::vec4& out) {
  std::string value = rawValue;
  // The length check keeps a lone quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value[0] == '#') {
    const std::string hex = value.substr(1);
    // Checking all digits first means the -1 of HexDigit never reaches the arithmetic below.
    for (char c : hex) {
      if (HexDigit(c) < 0) return false;
    }
    auto pair = [&](size_t at) { return static_cast<float>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1])) / 255.0f; };
    // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, so "#888" equals
    // "#888888".
    auto single = [&](size_t at) { return static_cast<float>(HexDigit(hex[at]) * 17) / 255.0f; };
    switch (hex.size()) {
      case 3: out = {single(0), single(1), single(2), 1.0f}; return true;
      case 4: out = {single(0), single(1), single(2), single(3)}; return true;
      case 6: out = {pair(0), pair(2), pair(4), 1.0f}; return true;
      case 8: out = {pair(0), pair(2), pair(4), pair(6)}; return true;
      default: return false;
    }
  }
  struct Named {
    const char* name;
    glm::vec4 color;
  };
  static const Named kNames[] = {
      {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  const std::string lower = Lower(value);
  for (const auto& named : kNames) {
    if (lower == named.name) {
      out = named.color;
      return true;
    }
  }
  return false;
}

ParsedText ParseRichText(const std::string& utf8, float baseSize, bool baseBold, bool richText) {
  ParsedText result;
  const std::u32string input = DecodeUtf8(utf8);
  result.chars.reserve(input.size());
  result.styles.reserve(input.size());
  CharStyle base;
  base.bold = baseBold;
  std::vector<float> sizeStack;
  std::vector<glm::vec4> colorStack;
  int boldDepth = 0;

  // The innermost open tag wins; nested sizes replace each other and do not multiply.
  auto current = [&] {
    CharStyle style = base;
    if (!sizeStack.empty()) style.sizeScale = sizeStack.back();
    if (!colorStack.empty()) {
      style.color = colorStack.back();
      style.hasColor = true;
    }
    // `</b>` cannot switch off a bold base style, since only tags are counted.
    style.bold = baseBold || boldDepth > 0;
    return style;
  };
  auto emit = [&](char32_t c) {
    result.chars.push_back(c);
    result.styles.push_back(current());
  };

  size_t i = 0;
  while (i < input.size()) {
    const char32_t c = input[i];
    if (!richText || c != U'<') {
      emit(c);
      ++i;
      continue;
    }
    // A tag runs to the next '>' with no other '<' in between; anything else is literal text.
    size_t close = i + 1;
    while (close < input.size() && input[close] != U'>' && input[close] != U'<') ++close;
    // In "a < b <b>" the scan from the first '<' stops at the second, so the first is plain text.
    // The limit allows 63 characters between the brackets.
    if (close >= input.size() || input[close] != U'>' || close - i > 64) {
      emit(c);
      ++i;
      continue;
    }
    std::string tag;
    bool ascii = true;
    for (size_t k = i + 1; k < close; ++k) {
      // The cast below would cut wider code points down to other characters, so such a tag is
      // marked and never interpreted.
      if (input[k] > 0x7F) ascii = false;
      tag.push_back(static_cast<char>(input[k]));
    }
    bool handled = false;
    if (ascii) {
      const std::string lower = Lower(tag);
      if (lower == "b") {
        ++boldDepth;
        handled = true;
      } else if (lower == "/b") {
        // A closing tag with nothing open stays unhandled and shows as text. Each kind closes on
        // its own, so tags of different kinds may overlap.
        if (boldDepth > 0) {
          --boldDepth;
          handled = true;
        }
      } else if (lower == "/size") {
        if (!sizeStack.empty()) {
          sizeStack.pop_back();
          handled = true;
        }
      } else if (lower == "/color") {
        if (!colorStack.empty()) {
          colorStack.pop_back();
          handled = true;
        }
      } else if (lower.rfind("size=", 0) == 0) {
        std::string value = tag.substr(5);
        bool percent = false;
        if (!value.empty() && value.back() == '%') {
          percent = true;
          value.pop_back();
        } else if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "px") {
          value.resize(value.size() - 2);
        }
        float number = 0.0f;
        if (ParseNumber(value, number) && number > 0.0f && baseSize > 0.0f) {
          // Both forms are relative to the base size, not to an enclosing tag: at base 20, "150%",
          // "30" and "30px" all give 1.5. Zero is refused above, so "<size=0>" is shown as text.
          sizeStack.push_back(percent ? number / 100.0f : number / baseSize);
          handled = true;
        }
      } else if (lower.rfind("color=", 0) == 0) {
        glm::vec4 color;
        if (ParseColor(tag.substr(6), color)) {
          colorStack.push_back(color);
          handled = true;
        }
      }
    }
    // When unhandled, only the '<' is emitted and scanning goes on right after it, so the rest of
    // the tag comes out as ordinary characters.
    if (handled) {
      i = close + 1;
    } else {
      emit(c);
      ++i;
    }
  }
  // Tags still open here need no closing; they simply applied up to the end.
  return result;
}

}  // namespace engine::text
