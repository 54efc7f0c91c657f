// The one cache of rasterised glyphs: packed into RGBA pages (white, alpha = coverage, or the
// distance value for distance-field glyphs), keyed by font, code point, pixel size, stroke radius
// and raster. Pages are plain pixel buffers with a version number that grows on every change; the
// canvas and the 3-D renderer's labels upload them as textures.
//
// When every page is full the atlas is cleared and its `generation` grows: holders of glyph
// entries must then look them up again. Main thread only.
#pragma once

#include "platform/text/font.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 1;
};

struct AtlasGlyph {
  int page = -1;     // -1: nothing to draw (space or unrenderable)
  int x = 0, y = 0;  // top-left texel in the page
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline, in pixels (y up)
  float advance = 0.0f;    // pen advance at the pixel size, hinted, in pixels
  bool distanceField = false;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pageSize = 1024, int maxPages = 4);

  // The process-wide atlas the interface texts share.
  static GlyphAtlas& Shared();

  const AtlasGlyph& Get(const Font& font, char32_t code, int pixelSize, int strokePixels = 0,
                        GlyphRaster raster = GlyphRaster::Coverage);

  const std::vector<std::unique_ptr<AtlasPage>>& pages() const { return m_pages; }
  uint64_t generation() const { return m_generation; }
  size_t glyphCount() const { return m_glyphs.size(); }
  void Clear();

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  struct PageState {
    std::vector<Shelf> shelves;
    int nextY = 0;
  };
  bool Place(int width, int height, int& page, int& x, int& y);
  bool PlaceOnPage(int pageIndex, int width, int height, int& x, int& y);

  int m_pageSize;
  int m_maxPages;
  uint64_t m_generation = 1;
  std::vector<std::unique_ptr<AtlasPage>> m_pages;
  std::vector<PageState> m_pageStates;
  std::unordered_map<uint64_t, AtlasGlyph> m_glyphs;
};

}  // namespace engine::text
