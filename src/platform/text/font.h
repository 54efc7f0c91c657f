// A scalable font face (FreeType) found by family through fontconfig, with unhinted metrics for
// layout and glyph rasterisation at a pixel size (optionally with an outside stroke, or as a
// signed distance field for texts drawn at any size in the 3-D world). The engine's one way of
// opening fonts: the interface's texts and the in-world labels both go through it.
//
// Layout works in em units (multiply by the font size), so a text measures the same at any scale;
// rasterisation snaps to whole pixels for crisp glyphs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::text {

// How a glyph is rasterised: coverage (the interface), or a signed distance field with
// kDistanceFieldSpread pixels of spread (value 128 on the outline, growing inward).
enum class GlyphRaster { Coverage, DistanceField };
inline constexpr int kDistanceFieldSpread = 6;

// Bitmap of one glyph at one pixel size. `left`/`top` place it relative to the pen position on
// the baseline (y up).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  float advance = 0.0f;  // pen advance at this pixel size, hinted, in pixels
  bool distanceField = false;  // false for coverage (also when distance fields are unavailable)
  std::vector<uint8_t> coverage;  // width * height, rows top to bottom
};

// Line metrics at one pixel size, hinted, in pixels.
struct PixelMetrics {
  float lineHeight = 0.0f;
  float capHeight = 0.0f;  // height of 'H'
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens a font file; nullptr with `error` filled when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
  // The file fontconfig picks for the family and weight; nullptr (and a logged error) when none.
  static std::shared_ptr<Font> FindByFamily(const std::string& family, bool bold);
  // DejaVu Sans (or its bold variant), loaded once; nullptr when the font is not installed.
  static std::shared_ptr<Font> Default(bool bold = false);

  const std::string& path() const { return m_path; }
  uint32_t id() const { return m_id; }  // unique per loaded face, for caches

  // Em-relative metrics (times the font size gives canvas units).
  float ascender() const { return m_ascender; }
  float descender() const { return m_descender; }  // negative: below the baseline
  float lineHeight() const { return m_lineHeight; }
  float Advance(char32_t code) const;
  float Kerning(char32_t left, char32_t right) const;
  bool HasGlyph(char32_t code) const;

  // Renders a glyph at `pixelSize`; with `strokePixels` > 0 the glyph grown by that radius (for
  // outlines drawn under the fill). False when the glyph cannot be rendered.
  // A distance field ignores the stroke (its outline is drawn by the shader).
  bool Rasterize(char32_t code, int pixelSize, int strokePixels, GlyphBitmap& out,
                 GlyphRaster raster = GlyphRaster::Coverage) const;
  PixelMetrics MetricsAt(int pixelSize) const;

 private:
  Font() = default;
  struct Face;
  std::unique_ptr<Face> m_face;
  std::string m_path;
  uint32_t m_id = 0;
  float m_ascender = 0.8f;
  float m_descender = -0.2f;
  float m_lineHeight = 1.2f;
  bool m_hasKerning = false;
  mutable float m_asciiAdvance[128];
  mutable std::unordered_map<char32_t, float> m_advances;
  mutable std::unordered_map<uint64_t, float> m_kerning;
  mutable int m_currentPixelSize = 0;
  bool SetPixelSize(int pixelSize) const;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace engine::text
