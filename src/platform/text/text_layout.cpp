/*
 * Breaks parsed text into lines, measures them and places glyphs inside a rectangle. LayoutText
 * picks the font size, by binary search when best fit is on, and hands it to LayoutAtSize, which
 * runs BreakLines, then MeasureLine on the resulting ranges, then alignment and placement. The
 * preferred-size functions reuse the same breaking and measuring, so their answers agree with the
 * layout. CharAdvance is the common source of widths: a change there moves both the line breaks
 * and the pens.
 */
#include "platform/text/text_layout.h"

#include "platform/text/font.h"

#include <algorithm>
#include <cmath>

namespace engine::text {

// Widths are in ems. With no font for the requested face a character counts as half an em wide, so
// layout still gives usable sizes.
float FontMetrics::Advance(char32_t code, bool bold) const {
  const Font* font = bold ? m_bold : m_regular;
  return font ? font->Advance(code) : 0.5f;
}
float FontMetrics::Kerning(char32_t left, char32_t right, bool bold) const {
  const Font* font = bold ? m_bold : m_regular;
  return font ? font->Kerning(left, right) : 0.0f;
}
// The vertical metrics come from the regular face even for bold text, so switching to bold does
// not move a baseline.
float FontMetrics::ascender() const { return m_regular ? m_regular->ascender() : 0.8f; }
float FontMetrics::descender() const { return m_regular ? m_regular->descender() : -0.2f; }
float FontMetrics::lineHeight() const { return m_regular ? m_regular->lineHeight() : 1.2f; }

namespace {

// Slack, in rectangle units, for float rounding: text laid out in a box of exactly its own
// measured width must not wrap.
constexpr float kEpsilon = 0.01f;

// Newline is left out because BreakLines ends a line on it by itself.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

struct LineRange {
  uint32_t begin = 0;
  uint32_t end = 0;
  float width = 0.0f;
};

// `previous` is 0 at the start of a line, which turns kerning off there. Kerning is also skipped
// where boldness changes, since the two characters then come from different faces. A tab is as
// wide as four spaces. Example: font size 20, sizeScale 1.5 and an advance of 0.5 em give 15
// units.
float CharAdvance(const ParsedText& text, const GlyphMetrics& metrics, float fontSize, uint32_t index, char32_t previous) {
  const char32_t c = text.chars[index];
  const CharStyle& style = text.styles[index];
  const float size = fontSize * style.sizeScale;
  const float tab = c == U'\t' ? 4.0f : 1.0f;
  float advance = metrics.Advance(c == U'\t' ? U' ' : c, style.bold) * size * tab;
  if (previous && index > 0 && text.styles[index - 1].bold == style.bold) {
    advance += metrics.Kerning(previous, c, style.bold) * size;
  }
  return advance;
}

// Splits the text into lines; `splitWord` tells whether a word had to be broken.
std::vector<LineRange> BreakLines(const ParsedText& text, const GlyphMetrics& metrics, float fontSize, bool wrap,
                                  float width, bool& splitWord) {
  // Greedy breaking. With 10-unit characters and a width of 30, "ab cd" overflows at 'c' (40), so
  // the line ends at the space with width 20 and the next begins at 'c'. Empty text still yields
  // one empty line, and a trailing newline adds one.
  std::vector<LineRange> lines;
  const uint32_t count = static_cast<uint32_t>(text.chars.size());
  uint32_t begin = 0;
  splitWord = false;
  while (true) {
    float x = 0.0f;
    float widthToLastInk = 0.0f;
    uint32_t lastSpace = UINT32_MAX;
    float widthBeforeLastSpace = 0.0f;
    bool sawInk = false;
    uint32_t i = begin;
    char32_t previous = 0;
    LineRange line{begin, begin, 0.0f};
    uint32_t next = UINT32_MAX;
    for (; i < count && text.chars[i] != U'\n'; ++i) {
      const char32_t c = text.chars[i];
      const float advance = CharAdvance(text, metrics, fontSize, i, previous);
      // Spaces never trigger a break; they may hang past the edge. Requiring earlier ink lets a
      // lone character wider than the line stay on it, so each pass consumes at least one
      // character and the loop ends.
      if (wrap && !IsSpace(c) && sawInk && x + advance > width + kEpsilon) {
        if (lastSpace != UINT32_MAX) {
          line.end = lastSpace;
          line.width = widthBeforeLastSpace;
          next = lastSpace + 1;
        } else {
          line.end = i;
          line.width = widthToLastInk;
          next = i;
          splitWord = true;
        }
        break;
      }
      if (IsSpace(c)) {
        // Only the first space of a run is recorded, so the line ends right after its last word.
        // Leading spaces are no break point, as breaking there would leave a line without ink.
        if (sawInk && (i == begin || !IsSpace(text.chars[i - 1]))) {
          lastSpace = i;
          widthBeforeLastSpace = widthToLastInk;
        }
      } else {
        sawInk = true;
      }
      x += advance;
      if (!IsSpace(c)) widthToLastInk = x;
      previous = c;
    }
    // No wrap happened: the scan stopped at a newline or at the end of the text.
    if (next == UINT32_MAX) {
      line.end = i;
      line.width = widthToLastInk;
      lines.push_back(line);
      if (i >= count) break;
      begin = i + 1;  // past the newline
      continue;
    }
    lines.push_back(line);
    while (next < count && IsSpace(text.chars[next])) ++next;
    begin = next;
    if (begin >= count) break;
  }
  return lines;
}

struct LineMetrics {
  float ascent;
  float height;
};

// The largest character on the line sets its ascent and height. Line spacing scales the height
// only, so it moves the following lines but not this line's baseline within its own box.
LineMetrics MeasureLine(const ParsedText& text, const GlyphMetrics& metrics, float fontSize, float lineSpacing,
                        const LineRange& line) {
  float maxScale = 0.0f;
  for (uint32_t i = line.begin; i < line.end; ++i) maxScale = std::max(maxScale, text.styles[i].sizeScale);
  if (maxScale <= 0.0f) {
    // An empty line takes the size of the character that ends it (or the base size).
    maxScale = line.end < text.styles.size() ? text.styles[line.end].sizeScale : 1.0f;
  }
  const float size = fontSize * maxScale;
  return {metrics.ascender() * size, metrics.lineHeight() * size * lineSpacing};
}

TextLayout LayoutAtSize(const ParsedText& text, const GlyphMetrics& metrics, const TextLayoutSettings& settings,
                        float fontSize, bool placeGlyphs) {
  TextLayout layout;
  layout.fontSize = fontSize;
  bool splitWord = false;
  std::vector<LineRange> ranges = BreakLines(text, metrics, fontSize, settings.wrap, settings.extent.x, splitWord);
  layout.splitWord = splitWord;

  std::vector<LineMetrics> lineMetrics;
  lineMetrics.reserve(ranges.size());
  float totalHeight = 0.0f;
  float widest = 0.0f;
  for (const auto& range : ranges) {
    lineMetrics.push_back(MeasureLine(text, metrics, fontSize, settings.lineSpacing, range));
    totalHeight += lineMetrics.back().height;
    widest = std::max(widest, range.width);
  }
  const bool heightFits = totalHeight <= settings.extent.y + kEpsilon;
  // Judged on the whole text, before any lines are dropped, so best fit looks for a size that
  // needs no truncation. With wrapping on, a split word stands in for the width test.
  layout.fits = heightFits && !splitWord && (settings.wrap || widest <= settings.extent.x + kEpsilon);

  size_t keep = ranges.size();
  // Keeps whole lines from the top until one would cross the bottom edge, possibly none, then
  // measures the content again from the kept lines.
  if (settings.truncateVertical && !heightFits) {
    float used = 0.0f;
    keep = 0;
    while (keep < ranges.size() && used + lineMetrics[keep].height <= settings.extent.y + kEpsilon) {
      used += lineMetrics[keep].height;
      ++keep;
    }
    totalHeight = used;
    widest = 0.0f;
    for (size_t k = 0; k < keep; ++k) widest = std::max(widest, ranges[k].width);
  }
  layout.contentSize = {widest, totalHeight};
  if (!placeGlyphs) return layout;

  // Relies on the order of TextAnchor, three columns by three rows: MiddleRight is 5, giving
  // column 2 (alignX 1) and row 1 (alignY 0.5).
  const int anchor = static_cast<int>(settings.alignment);
  const float alignX = static_cast<float>(anchor % 3) * 0.5f;
  const float alignY = static_cast<float>(anchor / 3) * 0.5f;
  // Top edge of the text block. For an extent of 100 and a text height of 40 it is 100, 70 or 40
  // for upper, middle and lower.
  float y = settings.extent.y - (settings.extent.y - totalHeight) * alignY;
  layout.lines.reserve(keep);
  layout.glyphs.reserve(text.chars.size());
  for (size_t k = 0; k < keep; ++k) {
    const LineRange& range = ranges[k];
    TextLine line;
    line.firstChar = range.begin;
    line.endChar = range.end;
    line.width = range.width;
    line.height = lineMetrics[k].height;
    line.baseline = y - lineMetrics[k].ascent;
    line.firstGlyph = static_cast<uint32_t>(layout.glyphs.size());
    float x = (settings.extent.x - range.width) * alignX;
    char32_t previous = 0;
    for (uint32_t i = range.begin; i < range.end; ++i) {
      const char32_t c = text.chars[i];
      const float advance = CharAdvance(text, metrics, fontSize, i, previous);
      // Kerning has to shift the pen before the glyph is placed, not after it.
      if (previous && i > 0 && text.styles[i - 1].bold == text.styles[i].bold) {
        x += metrics.Kerning(previous, c, text.styles[i].bold) * fontSize * text.styles[i].sizeScale;
      }
      if (!IsSpace(c)) {
        layout.glyphs.push_back({c, i, {x, line.baseline}, fontSize * text.styles[i].sizeScale});
      }
      // `advance` already contains the kerning applied above, so it is taken out again. With a
      // plain advance of 10 and kerning of -1, the pen moves -1, then 10, for 9 in total.
      const float kerning =
          (previous && i > 0 && text.styles[i - 1].bold == text.styles[i].bold)
              ? metrics.Kerning(previous, c, text.styles[i].bold) * fontSize * text.styles[i].sizeScale
              : 0.0f;
      x += advance - kerning;
      previous = c;
    }
    line.glyphCount = static_cast<uint32_t>(layout.glyphs.size()) - line.firstGlyph;
    layout.lines.push_back(line);
    y -= line.height;
  }
  return layout;
}

}  // namespace

TextLayout LayoutText(const ParsedText& text, const GlyphMetrics& metrics, const TextLayoutSettings& settings) {
  float size = settings.fontSize;
  if (settings.bestFit) {
    // Rounding inward keeps the whole sizes within the limits; if none lies between them, the
    // rounded-up minimum is used.
    int low = static_cast<int>(std::ceil(std::max(1.0f, settings.minSize)));
    int high = static_cast<int>(std::floor(std::max(settings.minSize, settings.maxSize)));
    if (high < low) high = low;
    // Stays at the minimum when no size fits; the final layout then reports `fits` as false.
    int best = low;
    // Sizes are searched as whole numbers; a larger text never fits better than a smaller one.
    int lo = low, hi = high;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      // Probes skip glyph placement. For 10 to 40 the first probe is 25, and if that fits the next
      // is 33.
      if (LayoutAtSize(text, metrics, settings, static_cast<float>(mid), false).fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best);
  }
  return LayoutAtSize(text, metrics, settings, size, true);
}

float PreferredTextWidth(const ParsedText& text, const GlyphMetrics& metrics, float fontSize) {
  bool split = false;
  float widest = 0.0f;
  for (const auto& line : BreakLines(text, metrics, fontSize, false, 0.0f, split)) widest = std::max(widest, line.width);
  return widest;
}

float PreferredTextHeight(const ParsedText& text, const GlyphMetrics& metrics, float fontSize, float width,
                          float lineSpacing) {
  bool split = false;
  float total = 0.0f;
  const bool wrap = width > 0.0f;
  for (const auto& line : BreakLines(text, metrics, fontSize, wrap, width, split)) {
    total += MeasureLine(text, metrics, fontSize, lineSpacing, line).height;
  }
  return total;
}

}  // namespace engine::text
