// Line breaking, alignment and best-fit sizing of a parsed rich text inside a rectangle.
//
// Everything is in the rectangle's own units with the origin at its bottom-left corner and y up;
// glyph positions are pen positions on the baseline. Layout reads em-unit metrics only, so the
// result does not depend on the pixel size the glyphs are later drawn at.
#pragma once

#include "platform/text/rich_text.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::text {

class Font;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Em-unit metrics the layout needs; `FontMetrics` reads them from fonts, tests may fake them.
class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  virtual float Advance(char32_t code, bool bold) const = 0;
  virtual float Kerning(char32_t, char32_t, bool) const { return 0.0f; }
  virtual float ascender() const = 0;
  virtual float descender() const = 0;  // negative
  virtual float lineHeight() const = 0;
};

class FontMetrics final : public GlyphMetrics {
 public:
  // `bold` may be null (the regular face then serves bold text too).
  FontMetrics(const Font* regular, const Font* bold) : m_regular(regular), m_bold(bold ? bold : regular) {}
  float Advance(char32_t code, bool bold) const override;
  float Kerning(char32_t left, char32_t right, bool bold) const override;
  float ascender() const override;
  float descender() const override;
  float lineHeight() const override;

 private:
  const Font* m_regular;
  const Font* m_bold;
};

struct TextLayoutSettings {
  float fontSize = 32.0f;
  glm::vec2 extent{0.0f};  // width and height of the rectangle
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;               // break lines at the rectangle's width
  bool truncateVertical = false;  // drop the lines that do not fit in the height
  float lineSpacing = 1.0f;       // times the line height
  bool bestFit = false;           // choose the largest whole size in [minSize, maxSize] that fits
  float minSize = 10.0f;
  float maxSize = 40.0f;
};

struct PlacedGlyph {
  char32_t code = 0;
  uint32_t source = 0;     // index into ParsedText::chars
  glm::vec2 pen{0.0f};     // baseline start of the glyph
  float size = 0.0f;       // font size of this glyph
};

struct TextLine {
  uint32_t firstGlyph = 0;
  uint32_t glyphCount = 0;
  uint32_t firstChar = 0;  // range of ParsedText::chars on this line
  uint32_t endChar = 0;
  float width = 0.0f;      // without trailing spaces
  float height = 0.0f;     // line advance (line height times spacing)
  float baseline = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  float fontSize = 0.0f;       // the size used (the best fit when asked)
  glm::vec2 contentSize{0.0f};  // widest line, total height of the lines laid out
  bool fits = true;             // inside the rectangle without splitting a word
  bool splitWord = false;       // a word was broken inside because it was wider than a line
};

TextLayout LayoutText(const ParsedText& text, const GlyphMetrics& metrics, const TextLayoutSettings& settings);

// Size the text wants: the widest line without wrapping, and the height when wrapped at `width`
// (no wrapping when width <= 0).
float PreferredTextWidth(const ParsedText& text, const GlyphMetrics& metrics, float fontSize);
float PreferredTextHeight(const ParsedText& text, const GlyphMetrics& metrics, float fontSize, float width,
                          float lineSpacing = 1.0f);

}  // namespace engine::text
