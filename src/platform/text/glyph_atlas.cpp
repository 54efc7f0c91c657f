/*
 * Get looks a glyph up by a packed key and, on a miss, renders it through Font, finds room for it
 * on a page and copies its values into the alpha channel. Pages are filled by shelves, rows of
 * fixed height that grow to the right. m_pages and m_pageStates share their indices, so they must
 * grow and be cleared together.
 */
#include "platform/text/glyph_atlas.h"

#include "platform/log/log.h"
#include "platform/text/font.h"

#include <algorithm>

namespace engine::text {

namespace {
constexpr int kPadding = 1;  // empty texels around each glyph so filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages) : m_pageSize(pageSize), m_maxPages(std::max(1, maxPages)) {}

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

// Invalidates references returned by Get as well as page indices and page pointers.
void GlyphAtlas::Clear() {
  m_glyphs.clear();
  m_pages.clear();
  m_pageStates.clear();
  ++m_generation;
}

// Example of the fit test: a shelf 24 high takes a glyph 18 high (72 >= 72) but not one 17 high
// (68 < 72). On false the page is unchanged.
bool GlyphAtlas::PlaceOnPage(int pageIndex, int width, int height, int& x, int& y) {
  PageState& state = m_pageStates[static_cast<size_t>(pageIndex)];
  for (Shelf& shelf : state.shelves) {
    // Reuse a shelf that is tall enough but not wastefully so.
    if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.x + width <= m_pageSize) {
      x = shelf.x;
      y = shelf.y;
      shelf.x += width;
      return true;
    }
  }
  if (state.nextY + height > m_pageSize || width > m_pageSize) return false;
  // The new shelf's x starts at `width` because this glyph already takes its left end.
  Shelf shelf{state.nextY, height, width};
  state.nextY += height;
  x = 0;
  y = shelf.y;
  state.shelves.push_back(shelf);
  return true;
}

// Tries the pages in order, then adds one while the limit allows.
bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
  for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
    if (PlaceOnPage(i, width, height, x, y)) {
      page = i;
      return true;
    }
  }
  if (static_cast<int>(m_pages.size()) >= m_maxPages) return false;
  auto created = std::make_unique<AtlasPage>();
  created->width = m_pageSize;
  created->height = m_pageSize;
  created->rgba.assign(static_cast<size_t>(m_pageSize) * m_pageSize * 4, 0);
  // Colour is white even where alpha is 0, so filtering at a glyph's edge does not darken it.
  for (size_t i = 0; i < created->rgba.size(); i += 4) {
    created->rgba[i] = created->rgba[i + 1] = created->rgba[i + 2] = 255;
  }
  m_pages.push_back(std::move(created));
  m_pageStates.emplace_back();
  page = static_cast<int>(m_pages.size()) - 1;
  return PlaceOnPage(page, width, height, x, y);
}

// The reference stays valid while other glyphs are added, but a later Get may clear the atlas and
// end it.
const AtlasGlyph& GlyphAtlas::Get(const Font& font, char32_t code, int pixelSize, int strokePixels, GlyphRaster raster) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // Distance fields ignore the stroke, so forcing 0 lets all such requests share one entry.
  strokePixels = raster == GlyphRaster::DistanceField ? 0 : std::clamp(strokePixels, 0, 63);
  // From the top: 12 bits of font id, 10 of size, 6 of stroke, the raster flag at bit 32 and the
  // code below. The clamps above keep size and stroke within their fields.
  const uint64_t key = (static_cast<uint64_t>(font.id() & 0xFFF) << 52) | (static_cast<uint64_t>(pixelSize) << 42) |
                       (static_cast<uint64_t>(strokePixels) << 36) |
                       (raster == GlyphRaster::DistanceField ? uint64_t{1} << 32 : 0) |
                       static_cast<uint64_t>(code & 0xFFFFFFFFu);
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;

  AtlasGlyph glyph;
  GlyphBitmap bitmap;
  const bool rendered = font.Rasterize(code, pixelSize, strokePixels, bitmap, raster);
  glyph.advance = bitmap.advance;
  glyph.distanceField = bitmap.distanceField;
  if (rendered && bitmap.width > 0 && bitmap.height > 0) {
    int page = -1, x = 0, y = 0;
    const int paddedWidth = bitmap.width + 2 * kPadding;
    const int paddedHeight = bitmap.height + 2 * kPadding;
    if (!Place(paddedWidth, paddedHeight, page, x, y)) {
      // Every page is full: start again; callers notice through the generation.
      log::Info("Text: glyph atlas full ({} glyphs), cleared", m_glyphs.size());
      Clear();
      // With the atlas empty, this fails only for a glyph larger than a page, which is then stored
      // with nothing to draw.
      if (!Place(paddedWidth, paddedHeight, page, x, y)) page = -1;
    }
    if (page >= 0) {
      AtlasPage& target = *m_pages[static_cast<size_t>(page)];
      for (int row = 0; row < bitmap.height; ++row) {
        for (int col = 0; col < bitmap.width; ++col) {
          const size_t texel = (static_cast<size_t>(y + kPadding + row) * target.width + (x + kPadding + col)) * 4;
          target.rgba[texel + 3] = bitmap.coverage[static_cast<size_t>(row) * bitmap.width + col];
        }
      }
      ++target.version;
      glyph.page = page;
      glyph.x = x + kPadding;
      glyph.y = y + kPadding;
      glyph.width = bitmap.width;
      glyph.height = bitmap.height;
      glyph.left = bitmap.left;
      glyph.top = bitmap.top;
    }
  }
  // Blank and failed glyphs are stored too, with page -1, so they are not rendered again on each
  // request.
  return m_glyphs.emplace(key, glyph).first->second;
}

}  // namespace engine::text
