// Base of everything a canvas draws (images, texts): colour, tap-target flag, colour adjustment
// and the cached mesh the canvas batches. Subclasses build their mesh in PopulateMesh, in the
// node's local units (the rectangle of its RectTransform), and call SetVerticesDirty when a
// setting that changes the mesh changes.
#pragma once

#include "platform/canvas/rect_transform.h"
#include "platform/canvas/ui_vertex.h"
#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace engine::ui {

// Grey scale, hue shift, saturation and value factors of the colour-adjust effect (identity by
// default). Written to every vertex's tangent.
struct ColorAdjust {
  float grayscale = 0.0f;
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  glm::vec4 AsTangent() const { return {grayscale, hueShift, saturation, value}; }
  bool operator==(const ColorAdjust&) const = default;
};

struct MeshContext {
  float pixelScale = 1.0f;  // screen pixels per local unit (quantised), for crisp glyphs
};

class Graphic : public Component {
 public:
  Graphic() = default;

  const glm::vec4& color() const { return m_color; }
  void SetColor(const glm::vec4& color);
  void SetAlpha(float alpha) { SetColor({m_color.r, m_color.g, m_color.b, alpha}); }
  // Multiplies the colour without changing it (press and disabled tints of selectables).
  const glm::vec4& tint() const { return m_tint; }
  void SetTint(const glm::vec4& tint);
  const ColorAdjust& colorAdjust() const { return m_adjust; }
  void SetColorAdjust(const ColorAdjust& adjust);

  // Whether taps stop at this graphic (a fully transparent image still catches taps).
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  void SetVerticesDirty();

  // --- used by the canvas
  virtual void PopulateMesh(MeshBuilder& mesh, const Rect& rect, const MeshContext& context) = 0;
  // True when the mesh depends on the pixel scale (texts rasterised for the screen).
  virtual bool DependsOnPixelScale() const { return false; }
  // True when the cached mesh went stale for a reason no setter saw (the glyph atlas was reset).
  virtual bool MeshOutdated() const { return false; }
  // Nothing visible to draw (the canvas skips it; it still catches taps).
  virtual bool IsInvisible() const { return m_color.a <= 0.0f; }
  // Mesh for the rectangle and context, rebuilt only when something changed.
  const MeshBuilder& GetMesh(const Rect& rect, const MeshContext& context);
  uint64_t meshBuildCount() const { return m_meshBuilds.value; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  glm::vec4 m_color{1.0f};
  glm::vec4 m_tint{1.0f};
  ColorAdjust m_adjust;
  Transient<MeshBuilder> m_mesh;
  Transient<bool> m_meshValid;
  Transient<uint64_t> m_meshBuilds;
  Rect m_meshRect;
  float m_meshPixelScale = 0.0f;
};

}  // namespace engine::ui
