// Colour-adjustable pictures: a hue shift, saturation and value factors, a grey-scale amount and
// an outline colour that change a picture's look without new pictures or material copies.
//
// `TolvekImage` is an interface image whose adjustments travel in its vertex data (the outline
// colour in the second texture coordinate and the normal, the adjustments in the tangent), so one
// canvas shader serves every image and the canvas still batches them. `TolvekCanvasGroup` pushes
// one set of values into every such image below it (the push button skin's greyed veil).
// `TolvekSpriteRenderer` does the same for a scene object through its renderer's own material
// values, and `TolvekSpriteGroup` pushes one set into every such renderer below it.
#pragma once

#include "platform/canvas/image.h"
#include "platform/canvas/ui_dirty.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"

#include <glm/glm.hpp>

#include <vector>

namespace Tolvek {

class TolvekImage : public engine::ComponentBase<TolvekImage, engine::ui::Image> {
 public:
  // Hue shift in turns (0.5 turns red into cyan), saturation and value factors, grey-scale 0..1.
  float hueShift() const { return colorAdjust().hueShift; }
  float saturation() const { return colorAdjust().saturation; }
  float value() const { return colorAdjust().value; }
  float grayscale() const { return colorAdjust().grayscale; }
  void SetHueShift(float hue);
  void SetSaturation(float saturation);
  void SetValue(float value);
  void SetGrayscale(float amount);
  // The colour of the outline band of a procedural shape, or of the edge drawn around a
  // sprite's opaque part (the band's width is the shape's outline width).
  const glm::vec4& outlineColor() const { return shape().outlineColor; }
  void SetOutlineColor(const glm::vec4& color);
  // Asks for the mesh to be built again.
  void UpdateVerteces() { SetVerticesDirty(); }
};

class TolvekCanvasGroup : public engine::ComponentBase<TolvekCanvasGroup> {
 public:
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;

  // Lists every TolvekImage below the group's node, inactive ones included.
  void FindAllChildImages();
  // Copies the group's values into every listed image (nothing before the list is filled).
  void UpdateAspect();
  bool hasImageList() const { return m_listed; }
  const std::vector<engine::Ref<TolvekImage>>& images() const { return m_tolvekImages; }

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  std::vector<engine::Ref<TolvekImage>> m_tolvekImages;
  bool m_listed = false;
};

// Writes the adjustments of a scene object into its renderer's own material values ("_HueShift",
// "_Saturation", "_Value", "_GrayscaleAmount", "_Tint"), each only when the material has it.
class TolvekSpriteRenderer : public engine::ComponentBase<TolvekSpriteRenderer> {
 public:
  engine::Ref<engine::MeshRenderer> renderer;
  glm::vec4 color{1.0f};
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;

  void UpdatePropertyBlock(float hue, float sat, float val, float grayAmount, const glm::vec4& tint);
  void SetHSV(float hue, float sat, float val);
  void SetHueShift(float hue);
  void SetSaturation(float sat);
  void SetValue(float val);
  void SetGrayScale(float amount);
  // Blends the hue towards `to` ("_HueDestination", "_HueBlend" 0 to 1), then makes it the
  // hue shift.
  void BlendHue(float to, float duration, engine::Ease ease);
  // The renderer's own material, which holds this object's values (nullptr before the first write).
  engine::Material* propertyBlock() const { return m_propertyBlock; }

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(renderer); }

 protected:
  void Awake() override;
  void OnDestroy() override { m_blendTween.value.Kill(); }

 private:
  bool FindRenderer();
  void WriteFloat(const char* property, float value);
  engine::Material* m_propertyBlock = nullptr;
  engine::ui::Transient<engine::Tween> m_blendTween;
};

class TolvekSpriteGroup : public engine::ComponentBase<TolvekSpriteGroup> {
 public:
  glm::vec4 color{1.0f};
  float hueShift = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  float grayscale = 0.0f;

  // Lists every TolvekSpriteRenderer below the group's node, inactive ones included.
  void FindAllSprites();
  // Copies the group's values into every listed renderer and writes them.
  void Apply();
  const std::vector<engine::Ref<TolvekSpriteRenderer>>& sprites() const { return m_tolvekSprites; }

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  std::vector<engine::Ref<TolvekSpriteRenderer>> m_tolvekSprites;
};

}  // namespace Tolvek
