/*
 * Glyph layout runs lazily from a const getter, so the returned reference keeps its contents only
 * until a later call lays out again; the enable hooks add the label to the render list and remove
 * it.
 */
#include "platform/render/text_label.h"

#include "platform/render/render_registry.h"

namespace engine {

const std::vector<GlyphQuad>& TextLabel::Glyphs(const FontAtlas& atlas) const {
  if (!m_laidOut || m_laidOutText != text || m_laidOutAlignment != alignment || m_laidOutGeneration != atlas.generation()) {
    m_glyphs = atlas.Layout(text, alignment);
    m_laidOutGeneration = atlas.generation();
    m_laidOutText = text;
    m_laidOutAlignment = alignment;
    m_laidOut = true;
  }
  return m_glyphs;
}

void TextLabel::OnEnable() { RenderList<TextLabel>::Add(this); }
void TextLabel::OnDisable() { RenderList<TextLabel>::Remove(this); }

}  // namespace engine
