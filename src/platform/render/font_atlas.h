// The font of in-world labels: printable ASCII of the bold interface face (text::Font), its
// glyphs kept as signed distance fields (sharp at any size, cheap outlines) in the engine's one
// glyph atlas (text::GlyphAtlas, shared with the interface), plus the layout of a text into
// glyph quads.
//
// Without a usable font `Default()` returns nullptr once with an error in the log, and labels
// are not drawn. Works without a display (the renderer uploads the atlas pages it draws from).
// A quad carries the atlas page and generation it was laid out against: when the atlas has been
// cleared since (`isCurrent` false), lay the text out again. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace text {
class Font;
struct AtlasPage;
}  // namespace text

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
  glm::vec2 min{0.0f};  // label units: one unit is one line height; y up, origin at the text's centre
  glm::vec2 max{0.0f};
  glm::vec4 uv{0.0f};   // u0, v0, u1, v1 in the atlas page (v0 at the quad's bottom; row 0 at the top)
  int page = 0;
};

class FontAtlas {
 public:
  static constexpr int kPixelHeight = 48;

  struct Glyph {
    bool present = false;
    glm::vec2 size{0.0f};     // bitmap size, pixels
    glm::vec2 bearing{0.0f};  // left and top of the bitmap from the pen on the baseline
    float advance = 0.0f;
    glm::vec4 uv{0.0f};
    int page = -1;            // -1: nothing to draw
  };

  // The shared label font, opened at first call; nullptr when no font could be loaded.
  static const FontAtlas* Default();
  explicit FontAtlas(std::shared_ptr<const text::Font> font);
  ~FontAtlas();

  bool isDistanceField() const;
  // Distance-field spread in texels around each glyph (0 for plain coverage).
  float spread() const { return isDistanceField() ? m_spread : 0.0f; }
  float lineHeight() const { return m_lineHeight; }
  float capHeight() const { return m_capHeight; }
  const Glyph& glyph(char c) const;

  // The atlas page a quad refers to (nullptr when the atlas was cleared since) and the atlas
  // generation the layouts below are valid for.
  const text::AtlasPage* Page(int index) const;
  uint64_t generation() const;

  // Lays out a text (lines split at '\n'); characters outside printable ASCII show as '?'.
  std::vector<GlyphQuad> Layout(std::string_view text, TextAlignment alignment) const;
  // Width of the widest line in label units.
  float MeasureWidth(std::string_view text) const;

 private:
  std::shared_ptr<const text::Font> m_font;
  float m_spread = 0.0f;
  float m_lineHeight = 1.0f;
  float m_capHeight = 1.0f;
  mutable Glyph m_glyph;  // the last glyph asked for (atlas entries are looked up each time)
};

}  // namespace engine
