#include "platform/render/font_atlas.h"

#include "platform/log/log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {
namespace {

std::string FindLabelFont() {
  std::string found;
  // A configuration of our own, so that the process-wide one (the interface's text) is untouched.
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    if (pattern) {
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) found = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
  }
  if (found.empty() || !std::filesystem::exists(found)) found = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return found;
}

}  // namespace

const FontAtlas::Glyph& FontAtlas::glyph(char c) const {
  const auto code = static_cast<unsigned char>(c);
  if (code < 128 && m_glyphs[code].present) return m_glyphs[code];
  return m_glyphs['?'];
}

const FontAtlas* FontAtlas::Default() {
  static const std::unique_ptr<FontAtlas> atlas = [] {
    const std::string file = FindLabelFont();
    std::string error;
    auto loaded = Load(file, 48, &error);
    if (!loaded) log::Error("Label font '{}' could not be loaded ({}); in-world labels are not drawn", file, error);
    return loaded;
  }();
  return atlas.get();
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& fontFile, int pixelHeight, std::string* error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    if (error) *error = "FreeType did not start";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
    if (error) *error = "not a font file FreeType can read";
    FT_Done_FreeType(library);
    return nullptr;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));

  auto atlas = std::make_unique<FontAtlas>();
  const int spread = 6;
  FT_Int spreadValue = spread;
  atlas->m_distanceField = FT_Property_Set(library, "sdf", "spread", &spreadValue) == 0;

  struct Bitmap {
    int code, w, h;
    std::vector<uint8_t> data;
  };
  std::vector<Bitmap> bitmaps;
  for (int code = 32; code < 127; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    bool rendered = false;
    if (atlas->m_distanceField && code != ' ') {
      rendered = FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0;
      // A FreeType without distance fields fails at the first glyph: use plain coverage for all.
      if (!rendered && bitmaps.empty()) atlas->m_distanceField = false;
    }
    if (!rendered && code != ' ') rendered = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
    Glyph& g = atlas->m_glyphs[static_cast<size_t>(code)];
    g.present = true;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (!rendered) continue;
    const FT_Bitmap& bm = slot->bitmap;
    Bitmap copy{code, static_cast<int>(bm.width), static_cast<int>(bm.rows), {}};
    copy.data.resize(static_cast<size_t>(copy.w) * static_cast<size_t>(copy.h));
    for (int y = 0; y < copy.h; ++y) {
      for (int x = 0; x < copy.w; ++x) {
        copy.data[static_cast<size_t>(y * copy.w + x)] = bm.buffer[y * bm.pitch + x];
      }
    }
    g.size = {static_cast<float>(copy.w), static_cast<float>(copy.h)};
    g.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    bitmaps.push_back(std::move(copy));
  }
  atlas->m_lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
  if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) == 0) atlas->m_capHeight = static_cast<float>(face->glyph->metrics.height) / 64.0f;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  atlas->m_spread = atlas->m_distanceField ? static_cast<float>(spread) : 0.0f;
  if (bitmaps.empty()) {
    if (error) *error = "the font has no printable ASCII glyphs";
    return nullptr;
  }

  // Shelf packing into a 512-wide atlas, one texel of gap.
  const int width = 512;
  int x = 1, y = 1, shelf = 0;
  std::vector<glm::ivec2> places(bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    if (x + bitmaps[i].w + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    places[i] = {x, y};
    x += bitmaps[i].w + 1;
    shelf = std::max(shelf, bitmaps[i].h);
  }
  int height = 1;
  while (height < y + shelf + 1) height *= 2;
  atlas->m_width = width;
  atlas->m_height = height;
  atlas->m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const Bitmap& bm = bitmaps[i];
    // FreeType rows run top-down; the atlas keeps row 0 at the bottom like the GPU texture.
    for (int row = 0; row < bm.h; ++row) {
      const int dstRow = height - 1 - (places[i].y + row);
      std::copy_n(&bm.data[static_cast<size_t>(row * bm.w)], bm.w,
                  &atlas->m_pixels[static_cast<size_t>(dstRow * width + places[i].x)]);
    }
    Glyph& g = atlas->m_glyphs[static_cast<size_t>(bm.code)];
    const float u0 = static_cast<float>(places[i].x) / static_cast<float>(width);
    const float u1 = static_cast<float>(places[i].x + bm.w) / static_cast<float>(width);
    const float vTop = static_cast<float>(height - places[i].y) / static_cast<float>(height);
    const float vBottom = static_cast<float>(height - places[i].y - bm.h) / static_cast<float>(height);
    g.uv = {u0, vBottom, u1, vTop};
  }
  return atlas;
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
    const float baseline = blockTop - m_capHeight * scale - static_cast<float>(l);
    for (char c : lines[l]) {
      const Glyph& g = glyph(c);
      if (g.size.x > 0.0f) {
        GlyphQuad q;
        q.min = {pen + g.bearing.x * scale, baseline + (g.bearing.y - g.size.y) * scale};
        q.max = q.min + g.size * scale;
        q.uv = g.uv;
        quads.push_back(q);
      }
      pen += g.advance * scale;
    }
  }
  return quads;
}

}  // namespace engine
