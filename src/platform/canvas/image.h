// An interface picture: a sprite (a region of a texture) or, without one, a procedural shape —
// rectangle or rounded rectangle with outline, drop shadow and two-colour gradient, drawn with
// signed distances in the fragment shader so edges stay crisp at any scale.
//
// Kinds: Simple (stretched, optionally keeping the sprite's aspect), Sliced (nine-slice by the
// sprite's border; a sprite without a border is drawn Simple), Filled (horizontal, vertical or
// radial 360, for gauges), Tiled (drawn as Simple). Gradients apply to Simple images and shapes:
// Vertical puts the gradient colour at the bottom edge, Horizontal at the right edge; the
// gradient colour keeps the image colour's alpha.
#pragma once

#include "platform/canvas/graphic.h"
#include "platform/canvas/layout.h"

#include <glm/glm.hpp>

namespace engine::ui {

struct Sprite {
  TextureId texture = kWhiteTexture;
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};   // u0, v0, u1, v1 (outer)
  glm::vec2 size{0.0f};                  // in pixels
  glm::vec4 border{0.0f};                // left, bottom, right, top, in pixels
  glm::vec4 padding{0.0f};               // transparent margin trimmed from the texture (l, b, r, t)
  float pixelsPerUnit = 1.0f;
  bool operator==(const Sprite&) const = default;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class GradientType { None = 0, Vertical = 1, Horizontal = 2 };

// Procedural look of an image without a sprite (the shadow also applies under sprites).
struct ShapeStyle {
  float cornerRadius = 0.0f;   // clamped to half the smaller side
  float outlineWidth = 0.0f;   // inside band, drawn in outlineColor
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool shadow = false;
  glm::vec2 shadowOffset{0.0f, -10.0f};
  float shadowSoftness = 16.0f;  // blur radius
  float shadowSpread = 0.0f;     // grows the shadow's shape
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.3f};
  bool operator==(const ShapeStyle&) const = default;
};

class Image : public ComponentBase<Image, Graphic>, public LayoutSource {
 public:
  const Sprite* sprite() const { return m_hasSprite ? &m_sprite : nullptr; }
  void SetSprite(const Sprite& sprite);
  void ClearSprite();
  ImageType type() const { return m_type; }
  void SetType(ImageType type) { Set(m_type, type); }
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool value) { Set(m_preserveAspect, value); }
  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { Set(m_fillMethod, method); }
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin) { Set(m_fillOrigin, origin); }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);
  bool fillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool value) { Set(m_fillClockwise, value); }
  float pixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float value) { Set(m_pixelsPerUnitMultiplier, value); }
  GradientType gradientType() const { return m_gradientType; }
  void SetGradientType(GradientType type) { Set(m_gradientType, type); }
  const glm::vec4& gradientColor() const { return m_gradientColor; }
  void SetGradientColor(const glm::vec4& color) { Set(m_gradientColor, color); }
  const ShapeStyle& shape() const { return m_shape; }
  void SetShape(const ShapeStyle& shape) { Set(m_shape, shape); }
  void SetCornerRadius(float radius);
  void SetOutline(float width, const glm::vec4& color);

  // Size delta to the sprite's size.
  void SetNativeSize();

  void PopulateMesh(MeshBuilder& mesh, const Rect& rect, const MeshContext& context) override;
  bool IsInvisible() const override;
  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetVerticesDirty();
  }
  // Colours of the four corners (bottom-left, top-left, top-right, bottom-right).
  void CornerColors(glm::vec4 out[4]) const;
  Rect DrawingRect(const Rect& rect) const;

 private:
  void AddShadow(MeshBuilder& mesh, const Rect& rect) const;
  void AddSimple(MeshBuilder& mesh, const Rect& rect, const Rect& shapeRect) const;
  void AddSliced(MeshBuilder& mesh, const Rect& rect) const;
  void AddFilled(MeshBuilder& mesh, const Rect& rect, const Rect& shapeRect) const;
  UIVertex ShapeVertex(glm::vec2 position, const glm::vec4& color, glm::vec2 uv, const Rect& shapeRect) const;

  Sprite m_sprite;
  bool m_hasSprite = false;
  ImageType m_type = ImageType::Simple;
  bool m_preserveAspect = false;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  int m_fillOrigin = 0;
  float m_fillAmount = 1.0f;
  bool m_fillClockwise = true;
  float m_pixelsPerUnitMultiplier = 1.0f;
  GradientType m_gradientType = GradientType::None;
  glm::vec4 m_gradientColor{1.0f};
  ShapeStyle m_shape;
};

}  // namespace engine::ui
