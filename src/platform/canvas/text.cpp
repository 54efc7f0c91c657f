/*
 * Turns a string into textured glyph quads through lazily filled caches. Setters that affect glyph
 * placement drop the parsed text, the layout and the measured sizes, while outline and shadow
 * setters leave those alone and ask for new vertices. PopulateMesh pulls the layout, which pulls
 * the parse, and then fetches glyph images from the atlas shared by all texts. Since that atlas
 * can be reset while a mesh is built, the generation seen last is stored and MeshOutdated compares
 * it later.
 */
#include "platform/canvas/text.h"

#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Texture ids of the shared glyph atlas pages (made on first use of each page).
TextureId AtlasPageTexture(int page) {
  // Position in this list equals the page number, so gaps are filled first: asking for page 2 on
  // an empty list registers pages 0, 1 and 2.
  static std::vector<TextureId> ids;
  while (static_cast<int>(ids.size()) <= page) {
    const int index = static_cast<int>(ids.size());
    // The callback keeps the page number rather than a page pointer and looks the page up on each
    // view, so it still works after a reset has replaced or dropped pages.
    ids.push_back(TextureStore::Shared().CreateFromSource("glyphs" + std::to_string(index), [index](TextureView& out) {
      const text::GlyphAtlas& atlas = text::GlyphAtlas::Shared();
      if (index >= static_cast<int>(atlas.pages().size())) return false;
      const text::AtlasPage& source = *atlas.pages()[static_cast<size_t>(index)];
      out.width = source.width;
      out.height = source.height;
      out.rgba = source.rgba.data();
      // The generation fills the high 32 bits, so a page version that repeats after a reset still
      // gives a new number: generation 2 with version 5 becomes 0x200000005.
      out.version = (atlas.generation() << 32) | (source.version & 0xFFFFFFFFu);
      out.linearFilter = true;
      return true;
    }));
  }
  return ids[static_cast<size_t>(page)];
}

}  // namespace

Text::Text() {
  m_font = text::Font::Default(false);
  m_boldFont = text::Font::Default(true);
}

void Text::SetText(std::string value) {
  if (m_text == value) return;
  m_text = std::move(value);
  InvalidateLayout();
}

void Text::SetBestFit(bool enabled, float minSize, float maxSize) {
  if (m_bestFit == enabled && m_minSize == minSize && m_maxSize == maxSize) return;
  m_bestFit = enabled;
  m_minSize = minSize;
  m_maxSize = maxSize;
  InvalidateLayout();
}

void Text::SetOutline(float width, const glm::vec4& color) {
  if (m_outlineWidth == width && m_outlineColor == color) return;
  m_outlineWidth = width;
  m_outlineColor = color;
  // The outline does not move glyphs, so the parse and layout stay valid.
  SetVerticesDirty();
}

void Text::SetShadow(bool enabled, glm::vec2 offset, const glm::vec4& color) {
  m_shadow = enabled;
  m_shadowOffset = offset;
  m_shadowColor = color;
  SetVerticesDirty();
}

void Text::SetFonts(std::shared_ptr<text::Font> regular, std::shared_ptr<text::Font> bold) {
  m_font = regular ? std::move(regular) : text::Font::Default(false);
  // This reads m_font as the line above left it. Without a bold face, the default regular font is
  // paired with the default bold, while a custom regular font also serves bold text.
  m_boldFont = bold ? std::move(bold) : (m_font == text::Font::Default(false) ? text::Font::Default(true) : m_font);
  InvalidateLayout();
}

void Text::InvalidateLayout() {
  m_parsedValid.value = false;
  m_layoutValid.value = false;
  // A negative value means not measured yet; zero is a valid result for an empty text.
  m_preferredWidthCache = -1.0f;
  m_preferredHeightCache = -1.0f;
  SetVerticesDirty();
  MarkLayoutDirty();
}

const text::Font* Text::FontFor(bool bold) const {
  const text::Font* font = bold ? m_boldFont.get() : m_font.get();
  return font ? font : m_font.get();
}

text::FontMetrics Text::Metrics() const { return text::FontMetrics(m_font.get(), m_boldFont.get()); }

const text::ParsedText& Text::parsed() {
  if (!m_parsedValid.value) {
    // Base size and boldness go into the parsed styles, which is why changing either must clear
    // this cache too.
    m_parsed.value = text::ParseRichText(m_text, m_fontSize, m_bold, m_richText);
    m_parsedValid.value = true;
  }
  return m_parsed.value;
}

const text::TextLayout& Text::LayoutFor(glm::vec2 extent) {
  // One layout is kept, for the last extent asked for. The flag is needed besides the extent,
  // because a copied component takes over m_layoutExtent but starts with an empty layout.
  if (!m_layoutValid.value || extent != m_layoutExtent) {
    text::TextLayoutSettings settings;
    settings.fontSize = m_fontSize;
    settings.extent = extent;
    settings.alignment = m_alignment;
    settings.wrap = m_wrap;
    settings.truncateVertical = m_truncate;
    settings.lineSpacing = m_lineSpacing;
    settings.bestFit = m_bestFit;
    settings.minSize = m_minSize;
    settings.maxSize = m_maxSize;
    const text::FontMetrics metrics = Metrics();
    m_layout.value = text::LayoutText(parsed(), metrics, settings);
    m_layoutExtent = extent;
    m_layoutValid.value = true;
  }
  return m_layout.value;
}

const text::TextLayout& Text::layout() {
  const Rect& rect = rectTransform().cachedRect();
  return LayoutFor(rect.size());
}

float Text::preferredWidth() const {
  auto* self = const_cast<Text*>(this);
  if (m_preferredWidthCache < 0.0f) {
    const text::FontMetrics metrics = Metrics();
    // With best fit on, the width is measured at the largest permitted size. Wrapping plays no
    // part here.
    m_preferredWidthCache = text::PreferredTextWidth(self->parsed(), metrics, m_bestFit ? m_maxSize : m_fontSize);
  }
  return m_preferredWidthCache;
}

float Text::preferredHeight() const {
  auto* self = const_cast<Text*>(this);
  const text::FontMetrics metrics = Metrics();
  // Wrapped height depends on the current width, so the cache is tied to it: a rectangle narrowed
  // from 300 to 200 units is measured again. Unwrapped text passes 0 and keeps its value.
  const float width = m_wrap ? self->rectTransform().cachedRect().width : 0.0f;
  if (m_preferredHeightCache < 0.0f || width != m_preferredHeightWidth) {
    m_preferredHeightCache =
        text::PreferredTextHeight(self->parsed(), metrics, m_bestFit ? m_maxSize : m_fontSize, width, m_lineSpacing);
    m_preferredHeightWidth = width;
  }
  return m_preferredHeightCache;
}

// Quads store atlas coordinates, which hold for one generation.
bool Text::MeshOutdated() const { return m_atlasGeneration.value != text::GlyphAtlas::Shared().generation(); }

// Outline, shadow and tag colours are all multiplied by this alpha, so at zero nothing would show.
bool Text::IsInvisible() const { return m_text.empty() || color().a <= 0.0f; }

void Text::PopulateMesh(MeshBuilder& mesh, const Rect& rect, const MeshContext& context) {
  text::GlyphAtlas& atlas = text::GlyphAtlas::Shared();
  const text::TextLayout& laid = LayoutFor(rect.size());
  // Glyphs index into these styles, so both must come from the same parse. LayoutFor has already
  // refreshed it if needed.
  const text::ParsedText& source = parsed();
  const glm::vec4 base = color();

  for (int attempt = 0; attempt < 2; ++attempt) {
    // A second attempt starts empty, since quads from before an atlas reset point at old places.
    mesh.Clear();
    const uint64_t generation = atlas.generation();
    // Pass 0: shadow, pass 1: outline, pass 2: fill.
    for (int pass = 0; pass < 3; ++pass) {
      if (pass == 0 && !m_shadow) continue;
      if (pass == 1 && m_outlineWidth <= 0.0f) continue;
      // With an outline, the shadow uses the stroked glyphs too, so it matches the full
      // silhouette.
      const bool stroked = pass == 1 || (pass == 0 && m_outlineWidth > 0.0f);
      const glm::vec2 offset = pass == 0 ? m_shadowOffset : glm::vec2(0.0f);
      for (const text::PlacedGlyph& glyph : laid.glyphs) {
        const text::CharStyle& style = source.styles[glyph.source];
        const text::Font* font = FontFor(style.bold);
        if (!font) continue;
        // A 32-unit glyph at scale 1.5 is rasterised at 48 pixels, which makes a pixel 2/3 of a
        // unit and a 2-unit outline 3 pixels. The minimum of 1 keeps the division below valid at
        // tiny scales.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(glyph.size * context.pixelScale)));
        const float unitsPerPixel = glyph.size / static_cast<float>(pixelSize);
        const int stroke = stroked ? std::max(1, static_cast<int>(std::lround(m_outlineWidth / unitsPerPixel))) : 0;
        const text::AtlasGlyph& entry = atlas.Get(*font, glyph.code, pixelSize, stroke);
        if (entry.page < 0) continue;
        glm::vec4 tint;
        if (pass == 0) {
          tint = {m_shadowColor.r, m_shadowColor.g, m_shadowColor.b, m_shadowColor.a * base.a};
        } else if (pass == 1) {
          tint = {m_outlineColor.r, m_outlineColor.g, m_outlineColor.b, m_outlineColor.a * base.a};
        } else {
          // A tag replaces the colour but still fades with the text: tag alpha 0.5 under text
          // alpha 0.5 gives 0.25.
          tint = style.hasColor ? glm::vec4(glm::vec3(style.color), style.color.a * base.a) : base;
        }
        const text::AtlasPage& page = *atlas.pages()[static_cast<size_t>(entry.page)];
        const float x0 = rect.x + glyph.pen.x + offset.x + static_cast<float>(entry.left) * unitsPerPixel;
        // Y points up and `top` is measured from the pen. With pen 100, top 20, height 26 and 0.5
        // units per pixel, the quad runs from 97 to 110.
        const float y1 = rect.y + glyph.pen.y + offset.y + static_cast<float>(entry.top) * unitsPerPixel;
        const float x1 = x0 + static_cast<float>(entry.width) * unitsPerPixel;
        const float y0 = y1 - static_cast<float>(entry.height) * unitsPerPixel;
        const float u0 = static_cast<float>(entry.x) / static_cast<float>(page.width);
        const float u1 = static_cast<float>(entry.x + entry.width) / static_cast<float>(page.width);
        const float vTop = static_cast<float>(entry.y) / static_cast<float>(page.height);
        const float vBottom = static_cast<float>(entry.y + entry.height) / static_cast<float>(page.height);
        const glm::u8vec4 color32 = ToColor32(tint);
        auto vertex = [&](float x, float y, float u, float v) {
          UIVertex out;
          out.position = {x, y, 0.0f};
          out.color = color32;
          out.uv0 = {u, v};
          return out;
        };
        // This must come before AddQuad, which counts its indices into the current submesh.
        // Neighbouring glyphs on one page share a submesh.
        mesh.SetTexture(AtlasPageTexture(entry.page));
        mesh.AddQuad(vertex(x0, y0, u0, vBottom), vertex(x0, y1, u0, vTop), vertex(x1, y1, u1, vTop),
                     vertex(x1, y0, u1, vBottom));
      }
    }
    m_atlasGeneration.value = atlas.generation();
    if (atlas.generation() == generation) break;
    // The atlas was reset while this text was built: every other text must rebuild too.
    MarkVisualDirty();
  }
}

}  // namespace engine::ui
