/*
 * Reads the glyphs of one font from the shared glyph atlas and arranges texts into textured quads
 * measured in line heights. Layout() splits a text into lines, gets the width of each from
 * MeasureWidth() and walks the characters through glyph(), which looks up the atlas entry anew
 * each time. Only the font, its metrics and the last glyph are held here; the pages sit in
 * text::GlyphAtlas, so quads are tied to its generation.
 */
#include "platform/render/font_atlas.h"

#include "platform/log/log.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

#include <algorithm>

namespace engine {

FontAtlas::FontAtlas(std::shared_ptr<const text::Font> font) : m_font(std::move(font)) {
  m_spread = static_cast<float>(text::kDistanceFieldSpread);
  const text::PixelMetrics metrics = m_font->MetricsAt(kPixelHeight);
  // The default of 1 stays when the font reports no positive height, which keeps the divisions by
  // m_lineHeight valid.
  if (metrics.lineHeight > 0.0f) m_lineHeight = metrics.lineHeight;
  if (metrics.capHeight > 0.0f) m_capHeight = metrics.capHeight;
}

FontAtlas::~FontAtlas() = default;

const FontAtlas* FontAtlas::Default() {
  // Runs once. A failure is stored as well, so later calls return nullptr without trying or
  // logging again.
  static const std::unique_ptr<FontAtlas> atlas = []() -> std::unique_ptr<FontAtlas> {
    std::shared_ptr<text::Font> font = text::Font::Default(true);
    if (!font) {
      log::Error("Label font 'DejaVu Sans' (bold) could not be loaded; in-world labels are not drawn");
      return nullptr;
    }
    return std::make_unique<FontAtlas>(std::move(font));
  }();
  return atlas.get();
}

bool FontAtlas::isDistanceField() const {
  return text::GlyphAtlas::Shared().Get(*m_font, 'H', kPixelHeight, 0, text::GlyphRaster::DistanceField).distanceField;
}

const text::AtlasPage* FontAtlas::Page(int index) const {
  const auto& pages = text::GlyphAtlas::Shared().pages();
  return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(index)].get() : nullptr;
}

uint64_t FontAtlas::generation() const { return text::GlyphAtlas::Shared().generation(); }

// The returned reference is to m_glyph, which the next call overwrites, so copy whatever must
// outlive it.
const FontAtlas::Glyph& FontAtlas::glyph(char c) const {
  // Bytes are taken one at a time, so a two-byte UTF-8 letter comes out as two question marks.
  auto code = static_cast<unsigned char>(c);
  if (code < 32 || code >= 127) code = '?';
  text::GlyphAtlas& atlas = text::GlyphAtlas::Shared();
  const text::AtlasGlyph& entry = atlas.Get(*m_font, code, kPixelHeight, 0, text::GlyphRaster::DistanceField);
  m_glyph = Glyph{};
  m_glyph.present = true;
  m_glyph.advance = entry.advance;
  // Without a bitmap the advance is still set, so the pen moves on.
  if (entry.page < 0) return m_glyph;
  const text::AtlasPage& page = *atlas.pages()[static_cast<size_t>(entry.page)];
  m_glyph.page = entry.page;
  m_glyph.size = {static_cast<float>(entry.width), static_cast<float>(entry.height)};
  m_glyph.bearing = {static_cast<float>(entry.left), static_cast<float>(entry.top)};
  const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
  // Page rows run top to bottom: the quad's bottom samples the glyph's last row.
  m_glyph.uv = {static_cast<float>(entry.x) / w, static_cast<float>(entry.y + entry.height) / h,
                static_cast<float>(entry.x + entry.width) / w, static_cast<float>(entry.y) / h};
  return m_glyph;
}

float FontAtlas::MeasureWidth(std::string_view text) const {
  float widest = 0.0f, pen = 0.0f;
  for (char c : text) {
    if (c == '\n') {
      widest = std::max(widest, pen);
      pen = 0.0f;
      continue;
    }
    pen += glyph(c).advance;
  }
  return std::max(widest, pen) / m_lineHeight;
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view text, TextAlignment alignment) const {
  std::vector<GlyphQuad> quads;
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const float scale = 1.0f / m_lineHeight;
  // The block of lines is centred vertically on the cap height.
  const float blockTop = (static_cast<float>(lines.size()) - 1.0f) * 0.5f + m_capHeight * scale * 0.5f;
  for (size_t l = 0; l < lines.size(); ++l) {
    const float width = MeasureWidth(lines[l]);
    float pen = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? -width * 0.5f : -width;
    // Two lines with a cap height of 0.7 give blockTop 0.85 and baselines 0.15 and -0.85, so the
    // block runs evenly from 0.85 to -0.85.
    const float baseline = blockTop - m_capHeight * scale - static_cast<float>(l);
    for (char c : lines[l]) {
      const Glyph& g = glyph(c);
      if (g.page >= 0 && g.size.x > 0.0f) {
        GlyphQuad q;
        // bearing.y is the bitmap's top above the baseline: a top of 30 with a height of 40 leaves
        // 10 pixels below it.
        q.min = {pen + g.bearing.x * scale, baseline + (g.bearing.y - g.size.y) * scale};
        q.max = q.min + g.size * scale;
        q.uv = g.uv;
        q.page = g.page;
        quads.push_back(q);
      }
      pen += g.advance * scale;
    }
  }
  return quads;
}

}  // namespace engine
