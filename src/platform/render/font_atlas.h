// The glyph atlas of in-world labels: printable ASCII of one bold sans-serif face, rasterised
// once with FreeType as a signed distance field (sharp at any size, cheap outlines), plus the
// layout of a text into glyph quads. Small on purpose: the 2-D interface has its own text.
//
// The face is found with fontconfig ("DejaVu Sans:bold", then the file the Debian package
// installs). Without a usable font `Default()` returns nullptr once with an error in the log, and
// labels are not drawn. Works without a display (the renderer uploads the bitmap).
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
  glm::vec2 min{0.0f};  // label units: one unit is one line height; y up, origin at the text's centre
  glm::vec2 max{0.0f};
  glm::vec4 uv{0.0f};   // u0, v0, u1, v1 in the atlas (v0 at the quad's bottom)
};

class FontAtlas {
 public:
  struct Glyph {
    bool present = false;
    glm::vec2 size{0.0f};     // bitmap size, pixels
    glm::vec2 bearing{0.0f};  // left and top of the bitmap from the pen on the baseline
    float advance = 0.0f;
    glm::vec4 uv{0.0f};
  };

  // The shared atlas of labels, loaded at first call; nullptr when no font could be loaded.
  static const FontAtlas* Default();
  // Loads a face from a file; nullptr (and `error`) on failure.
  static std::unique_ptr<FontAtlas> Load(const std::string& fontFile, int pixelHeight, std::string* error);

  int width() const { return m_width; }
  int height() const { return m_height; }
  const std::vector<uint8_t>& pixels() const { return m_pixels; }  // one byte per texel, row 0 at the bottom
  bool isDistanceField() const { return m_distanceField; }
  // Distance-field spread in texels around each glyph (0 for plain coverage).
  float spread() const { return m_spread; }
  float lineHeight() const { return m_lineHeight; }
  float capHeight() const { return m_capHeight; }
  const Glyph& glyph(char c) const;

  // Lays out a text (lines split at '\n'); characters outside printable ASCII show as '?'.
  std::vector<GlyphQuad> Layout(std::string_view text, TextAlignment alignment) const;
  // Width of the widest line in label units.
  float MeasureWidth(std::string_view text) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_pixels;
  bool m_distanceField = false;
  float m_spread = 0.0f;
  float m_lineHeight = 1.0f;
  float m_capHeight = 1.0f;
  std::array<Glyph, 128> m_glyphs{};
};

}  // namespace engine
