/*
 * Opens FreeType faces, measures characters in em units, renders them to bitmaps and converts
 * between UTF-8 and code points. A font comes from a path, or from a family looked up through
 * fontconfig or, in the browser build, through a fixed file naming scheme; both lookups end in
 * Load. Measuring and rendering share one FT_Face, whose glyph slot and pixel size are overwritten
 * as they go, so m_currentPixelSize records the size now set and Advance resets it. The const
 * methods therefore still change state, through that field and the mutable caches.
 */
#include "platform/text/font.h"

#include "platform/log/log.h"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::text {

namespace {

// The library is created on first use and then kept, and a failure is kept too: later calls return
// null without trying again. Nothing here releases it, so fonts held in statics can still close
// their faces at exit.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) {
      log::Error("Text: FreeType could not be initialised");
      return static_cast<FT_Library>(nullptr);
    }
    // Only distance-field renders read it; a FreeType without them refuses and glyphs fall back
    // to coverage.
    FT_Int spread = kDistanceFieldSpread;
    // Has to match the constant that readers of the field scale by; otherwise FreeType's own
    // default spread would apply.
    FT_Property_Set(created, "sdf", "spread", &spread);
    return created;
  }();
  return library;
}

// Ids start at 1, so the default m_id of 0 never belongs to a loaded font.
uint32_t NextFontId() {
  static uint32_t next = 1;
  return next++;
}

}  // namespace

// Owns the FreeType handle and closes it. Defined here so that the header needs no FreeType
// includes.
struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

// Must stay in this file, after Face: destroying the unique_ptr needs the complete type, which the
// header only declares.
Font::~Font() = default;

// Runs the checks first and builds the Font only once the face is usable, so a caller gets either
// a complete font or null. `error` is written only on failure and may be null.
std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  FT_Library library = Library();
  if (!library) {
    if (error) *error = "FreeType is not available";
    return nullptr;
  }
  FT_Face face = nullptr;
  // Index 0 takes the first face when the file is a collection.
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || !face) {
    if (error) *error = "cannot open font file '" + path + "'";
    return nullptr;
  }
  // The em metrics below divide by units_per_EM, which only scalable faces define. The handle has
  // no owner yet, so this path closes it by hand.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    if (error) *error = "font file '" + path + "' is not a scalable font";
    return nullptr;
  }
  // make_shared cannot reach the private constructor.
  std::shared_ptr<Font> font(new Font());
  font->m_face = std::make_unique<Face>();
  font->m_face->face = face;
  font->m_path = path;
  font->m_id = NextFontId();
  // Font units become em fractions: an ascender of 1900 in an em of 2048 units gives about 0.93.
  const float units = static_cast<float>(face->units_per_EM);
  font->m_ascender = static_cast<float>(face->ascender) / units;
  font->m_descender = static_cast<float>(face->descender) / units;
  font->m_lineHeight = static_cast<float>(face->height) / units;
  // For faces that give no line height. The descender is negative, so subtracting adds it: 0.8 -
  // (-0.2) = 1.0.
  if (font->m_lineHeight <= 0.0f) font->m_lineHeight = font->m_ascender - font->m_descender;
  font->m_hasKerning = FT_HAS_KERNING(face);
  // A negative value marks an advance not measured yet. The array has no initialiser in the class,
  // so Advance depends on this loop.
  for (float& advance : font->m_asciiAdvance) advance = -1.0f;
  return font;
}

// fontconfig returns the closest font it has, so an unknown family usually yields a substitute;
// the browser build needs the exact file and returns null without it.
std::shared_ptr<Font> Font::FindByFamily(const std::string& family, bool bold) {
#if defined(__EMSCRIPTEN__)
  // The browser build packs its fonts as "/fonts/<family without spaces>[-Bold].ttf".
  std::string file = "/fonts/";
  // "DejaVu Sans" in bold becomes "/fonts/DejaVuSans-Bold.ttf".
  for (char c : family) {
    if (c != ' ') file += c;
  }
  file += bold ? "-Bold.ttf" : ".ttf";
  std::string loadError;
  auto packed = Load(file, &loadError);
  if (!packed) log::Error("Text: no font file for family '{}'{}: {}", family, bold ? " (bold)" : "", loadError);
  return packed;
#else
  // A private configuration, destroyed after the lookup: nothing of fontconfig stays allocated
  // (the process-wide one of FcInit is never freed) and no state is shared with other users.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) {
    log::Error("Text: fontconfig could not be initialised");
    return nullptr;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
  // with the configured rules and defaults.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to `match`, so it is copied into `path` before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcConfigDestroy(config);
  if (path.empty()) {
    log::Error("Text: no font file found for family '{}'{}", family, bold ? " (bold)" : "");
    return nullptr;
  }
  std::string error;
  auto font = Load(path, &error);
  if (!font) log::Error("Text: {}", error);
  return font;
#endif
}

// The flags remember the attempt, not the result, so a missing font is searched for and logged
// once per weight and null is returned from then on.
std::shared_ptr<Font> Font::Default(bool bold) {
  static std::shared_ptr<Font> regular;
  static std::shared_ptr<Font> heavy;
  static bool triedRegular = false;
  static bool triedBold = false;
  if (bold) {
    if (!triedBold) {
      triedBold = true;
      heavy = FindByFamily("DejaVu Sans", true);
    }
    return heavy;
  }
  if (!triedRegular) {
    triedRegular = true;
    regular = FindByFamily("DejaVu Sans", false);
  }
  return regular;
}

// Measures on first request and then answers from a cache: the array for codes below 128, the map
// for the rest. A character the font lacks maps to glyph 0 and gets the advance of the
// missing-glyph shape; a failed load is cached as 0.
float Font::Advance(char32_t code) const {
  if (code < 128 && m_asciiAdvance[code] >= 0.0f) return m_asciiAdvance[code];
  if (code >= 128) {
    if (auto it = m_advances.find(code); it != m_advances.end()) return it->second;
  }
  FT_Face face = m_face->face;
  float advance = 0.0f;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
    // With FT_LOAD_NO_SCALE the advance is in font units, not 1/64 pixels: 1229 of 2048 units
    // gives about 0.6 em.
    advance = static_cast<float>(face->glyph->advance.x) / static_cast<float>(face->units_per_EM);
  }
  // Loading unscaled glyphs forgets the pixel size that rasterisation set.
  m_currentPixelSize = 0;
  if (code < 128) {
    m_asciiAdvance[code] = advance;
  } else {
    m_advances[code] = advance;
  }
  return advance;
}

float Font::Kerning(char32_t left, char32_t right) const {
  if (!m_hasKerning) return 0.0f;
  // The left character fills the high half, so "AV" (0x41, 0x56) and "VA" have separate entries.
  const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  if (auto it = m_kerning.find(key); it != m_kerning.end()) return it->second;
  FT_Face face = m_face->face;
  FT_Vector delta{0, 0};
  float kerning = 0.0f;
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNSCALED,
                     &delta) == 0) {
    kerning = static_cast<float>(delta.x) / static_cast<float>(face->units_per_EM);
  }
  m_kerning[key] = kerning;
  return kerning;
}

bool Font::HasGlyph(char32_t code) const { return FT_Get_Char_Index(m_face->face, code) != 0; }

// Skips the FreeType call when the size is already set. The field changes only on success, so it
// keeps naming the size the face really has.
bool Font::SetPixelSize(int pixelSize) const {
  if (m_currentPixelSize == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(m_face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  m_currentPixelSize = pixelSize;
  return true;
}

// FreeType reports sizes in 1/64 pixel: 1184 becomes 18.5. If the size cannot be set the metrics
// stay zero, and capHeight alone stays zero when 'H' fails to load.
PixelMetrics Font::MetricsAt(int pixelSize) const {
  PixelMetrics metrics;
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (!SetPixelSize(pixelSize)) return metrics;
  FT_Face face = m_face->face;
  metrics.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
  if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) == 0) metrics.capHeight = static_cast<float>(face->glyph->metrics.height) / 64.0f;
  return metrics;
}

namespace {

// Repacks a FreeType bitmap into rows of exactly `width` bytes; the source steps by `pitch`, which
// may include padding. Pixel modes other than grey and mono leave the coverage at zero.
void CopyRows(const FT_Bitmap& bitmap, GlyphBitmap& out) {
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int row = 0; row < out.height; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(&out.coverage[static_cast<size_t>(row) * out.width], source, static_cast<size_t>(out.width));
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < out.width; ++x) {
        // Mono rows hold eight pixels per byte, leftmost in the high bit: x = 10 reads byte 1 with
        // mask 0x20.
        out.coverage[static_cast<size_t>(row) * out.width + x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
  }
}

}  // namespace

// A distance field is rendered directly in the face's glyph slot. Coverage takes a separate copy
// of the glyph instead, because stroking and bitmap conversion replace the object; that copy must
// be freed on each way out.
bool Font::Rasterize(char32_t code, int pixelSize, int strokePixels, GlyphBitmap& out, GlyphRaster raster) const {
  FT_Face face = m_face->face;
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (!SetPixelSize(pixelSize)) return false;
  out = GlyphBitmap{};
  if (raster == GlyphRaster::DistanceField) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // An empty outline (a space) has nothing to render, only its advance.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0) return true;
    // If the field cannot be rendered the same slot is rendered as coverage, and out.distanceField
    // stays false so the caller knows which it received.
    out.distanceField = FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0;
    if (!out.distanceField && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    CopyRows(slot->bitmap, out);
    return true;
  }
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
  if (strokePixels > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(Library(), &stroker) == 0) {
      // The radius is in 1/64 pixel: 3 pixels are passed as 192.
      FT_Stroker_Set(stroker, static_cast<FT_Fixed>(strokePixels) * 64, FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // `false` selects the outer border, so the shape grows outward; `true` frees the unstroked
      // glyph as `glyph` is replaced.
      FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
      FT_Stroker_Done(stroker);
    }
  }
  // On success this frees the outline and leaves a bitmap glyph in its place; on failure the old
  // glyph is still ours to free.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  out.left = bitmapGlyph->left;
  out.top = bitmapGlyph->top;
  // Read from the slot, not the stroked copy, so a stroke does not change the spacing and the
  // outline lines up with its fill.
  out.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  CopyRows(bitmapGlyph->bitmap, out);
  FT_Done_Glyph(glyph);
  return true;
}

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC yields 0x2,
// 0x82, then 0x20AC.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    size_t extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The last continuation byte must lie inside the text, which also keeps the loop below from
    // reading past the end.
    bool valid = i + extra < size;
    for (size_t k = 1; valid && k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        valid = false;
      } else {
        code = (code << 6) | (bytes[i + k] & 0x3F);
      }
    }
    // Only the lead byte is skipped, so decoding resumes at the very next byte. E2 82 at the end
    // of the text gives two U+FFFD.
    if (!valid) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

// Picks the shortest form that holds the code: U+20AC falls in the three-byte range and becomes E2
// 82 AC.
std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t code : text) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine::text
