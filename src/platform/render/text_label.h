// An in-world text label ("12m" beside the target line): glyphs of the label atlas drawn as a
// flat text at the node's position, turned to face the camera by default (else lying in the
// node's XY plane, read from -Z). Drawn after everything else of the scene without the depth test:
// a hint or a height label is never hidden by the building it speaks of.
#pragma once

#include "platform/render/color.h"
#include "platform/render/font_atlas.h"
#include "platform/scene/component.h"

#include <string>

namespace engine {

class TextLabel : public ComponentBase<TextLabel> {
 public:
  TextLabel() = default;
  explicit TextLabel(std::string labelText) : text(std::move(labelText)) {}

  std::string text;
  Color color = colors::white;
  float characterSize = 0.5f;  // world height of one line
  TextAlignment alignment = TextAlignment::Center;
  bool faceCamera = true;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.55f};
  float outlineWidth = 0.25f;  // 0..1 of the distance-field spread; 0: no outline

  // Glyph quads of the current text, in label units (cached until the text, the alignment or the
  // glyph atlas's generation changes).
  const std::vector<GlyphQuad>& Glyphs(const FontAtlas& atlas) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable std::string m_laidOutText;
  mutable TextAlignment m_laidOutAlignment = TextAlignment::Center;
  mutable bool m_laidOut = false;
  mutable uint64_t m_laidOutGeneration = 0;
  mutable std::vector<GlyphQuad> m_glyphs;
};

}  // namespace engine
