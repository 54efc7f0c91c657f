// Rich-text markup of interface texts: <size=N>, <size=N%>, <color=#RRGGBB>, <color=#RRGGBBAA>
// (also #RGB, #RGBA and a few colour names) and <b>, each closed by its own </size>, </color>,
// </b>. Each tag kind nests on its own stack, so closing tags may come in any order.
//
// Anything that is not a well-formed tag of these kinds (an unknown tag, a bad value, a closing
// tag with nothing open, a lone '<') is kept as visible text, never dropped and never an error.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

// Style of one character of the parsed text.
struct CharStyle {
  float sizeScale = 1.0f;  // times the text's base font size
  glm::vec4 color{1.0f};   // used when `hasColor`; otherwise the text's own colour
  bool hasColor = false;
  bool bold = false;
};

struct ParsedText {
  std::u32string chars;          // visible characters (tags removed)
  std::vector<CharStyle> styles;  // one per character
};

// `baseSize` turns absolute <size=N> values into scales; `baseBold` is the style outside any <b>.
// With `richText` false the whole input is plain text.
ParsedText ParseRichText(const std::string& utf8, float baseSize, bool baseBold = false, bool richText = true);

// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...).
bool ParseColor(const std::string& value, glm::vec4& out);

}  // namespace engine::text
