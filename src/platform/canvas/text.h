// An interface text: DejaVu Sans (regular and bold, found through fontconfig) unless another
// font is given, with size, colour, alignment, wrapping, vertical truncation, line spacing,
// rich-text tags (see platform/text/rich_text.h), best-fit sizing between a minimum and a
// maximum size, and an outline and a drop shadow for the bold casual look.
//
// Sizes are in canvas units. Glyphs are rasterised for the pixel size they cover on the screen
// (canvas scale times node scale), so text is crisp at any resolution. With best fit the chosen
// size scales the <size=N> tags along with the base size.
#pragma once

#include "platform/canvas/graphic.h"
#include "platform/canvas/layout.h"
#include "platform/text/font.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_layout.h"

#include <memory>
#include <string>

namespace engine::ui {

class Text : public ComponentBase<Text, Graphic>, public LayoutSource {
 public:
  Text();

  const std::string& text() const { return m_text; }
  void SetText(std::string text);
  float fontSize() const { return m_fontSize; }
  void SetFontSize(float size) { SetLayoutField(m_fontSize, size); }
  bool bold() const { return m_bold; }
  void SetBold(bool bold) { SetLayoutField(m_bold, bold); }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor anchor) { SetLayoutField(m_alignment, anchor); }
  bool wrap() const { return m_wrap; }
  void SetWrap(bool wrap) { SetLayoutField(m_wrap, wrap); }
  bool truncate() const { return m_truncate; }
  void SetTruncate(bool truncate) { SetLayoutField(m_truncate, truncate); }
  float lineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { SetLayoutField(m_lineSpacing, spacing); }
  bool richText() const { return m_richText; }
  void SetRichText(bool rich) { SetLayoutField(m_richText, rich); }
  bool bestFit() const { return m_bestFit; }
  float minSize() const { return m_minSize; }
  float maxSize() const { return m_maxSize; }
  void SetBestFit(bool enabled, float minSize, float maxSize);

  float outlineWidth() const { return m_outlineWidth; }
  const glm::vec4& outlineColor() const { return m_outlineColor; }
  void SetOutline(float width, const glm::vec4& color);
  bool hasShadow() const { return m_shadow; }
  void SetShadow(bool enabled, glm::vec2 offset = {0.0f, -4.0f}, const glm::vec4& color = {0.0f, 0.0f, 0.0f, 0.35f});

  // Fonts (null: the default). The bold face serves <b> and bold texts.
  void SetFonts(std::shared_ptr<text::Font> regular, std::shared_ptr<text::Font> bold);
  const text::Font* regularFont() const { return m_font.get(); }

  // Layout for the node's current rectangle (after the canvas's last update).
  const text::TextLayout& layout();
  // The size actually used (the best fit when enabled).
  float usedFontSize() { return layout().fontSize; }
  const text::ParsedText& parsed();

  // --- canvas
  void PopulateMesh(MeshBuilder& mesh, const Rect& rect, const MeshContext& context) override;
  bool DependsOnPixelScale() const override { return true; }
  bool MeshOutdated() const override;
  bool IsInvisible() const override;
  float minWidth() const override { return 0.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  template <class T>
  void SetLayoutField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    InvalidateLayout();
  }
  void InvalidateLayout();
  const text::TextLayout& LayoutFor(glm::vec2 extent);
  text::FontMetrics Metrics() const;
  const text::Font* FontFor(bool bold) const;

  std::string m_text;
  float m_fontSize = 32.0f;
  bool m_bold = false;
  TextAnchor m_alignment = TextAnchor::MiddleCenter;
  bool m_wrap = true;
  bool m_truncate = false;
  float m_lineSpacing = 1.0f;
  bool m_richText = true;
  bool m_bestFit = false;
  float m_minSize = 10.0f;
  float m_maxSize = 40.0f;
  float m_outlineWidth = 0.0f;
  glm::vec4 m_outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool m_shadow = false;
  glm::vec2 m_shadowOffset{0.0f, -4.0f};
  glm::vec4 m_shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
  std::shared_ptr<text::Font> m_font;
  std::shared_ptr<text::Font> m_boldFont;

  // Caches (empty in copies).
  Transient<bool> m_parsedValid;
  Transient<text::ParsedText> m_parsed;
  Transient<bool> m_layoutValid;
  Transient<text::TextLayout> m_layout;
  glm::vec2 m_layoutExtent{-1.0f};
  Transient<uint64_t> m_atlasGeneration;
  mutable float m_preferredWidthCache = -1.0f;
  mutable float m_preferredHeightWidth = -1.0f;  // the width m_preferredHeightCache was measured at
  mutable float m_preferredHeightCache = -1.0f;
};

}  // namespace engine::ui
