/*
 * Applies hue, saturation, value and grey-scale settings to interface images and to scene
 * renderers. Image setters rewrite the image's own adjustment, while renderer setters keep a field
 * and write the matching material property. The two group types work from a list gathered
 * beforehand: the find call must run before a push has any effect, and again after children are
 * added.
 */
#include "ui/framework/tolvek_image.h"

namespace Tolvek {

using engine::ui::ColorAdjust;

// --- TolvekImage

void TolvekImage::SetHueShift(float hue) {
  // The adjustment is stored as one struct, so each setter copies it, changes one field and writes
  // it all back to preserve the others.
  ColorAdjust adjust = colorAdjust();
  adjust.hueShift = hue;
  SetColorAdjust(adjust);
}

void TolvekImage::SetSaturation(float saturation) {
  ColorAdjust adjust = colorAdjust();
  adjust.saturation = saturation;
  SetColorAdjust(adjust);
}

void TolvekImage::SetValue(float value) {
  ColorAdjust adjust = colorAdjust();
  adjust.value = value;
  SetColorAdjust(adjust);
}

void TolvekImage::SetGrayscale(float amount) {
  ColorAdjust adjust = colorAdjust();
  adjust.grayscale = amount;
  SetColorAdjust(adjust);
}

void TolvekImage::SetOutlineColor(const glm::vec4& color) {
  engine::ui::ShapeStyle style = shape();
  style.outlineColor = color;
  SetShape(style);
}

// --- TolvekCanvasGroup

void TolvekCanvasGroup::FindAllChildImages() {
  m_tolvekImages.clear();
  for (TolvekImage* image : node().GetComponentsInChildren<TolvekImage>(true)) m_tolvekImages.emplace_back(image);
  m_listed = true;
}

void TolvekCanvasGroup::UpdateAspect() {
  // Without a gathered list the push does nothing; it does not search by itself.
  if (!m_listed) return;
  const ColorAdjust adjust{grayscale, hueShift, saturation, value};
  for (auto& entry : m_tolvekImages) {
    TolvekImage* image = entry.get();
    if (!image) continue;
    // The outline colour belongs to the shape style, not to ColorAdjust, so it needs its own
    // write.
    image->SetOutlineColor(outlineColor);
    image->SetColorAdjust(adjust);
    image->UpdateVerteces();
  }
}

// Points a copied group's list at the copied images through the clone map.
void TolvekCanvasGroup::RemapReferences(const engine::CloneMap& map) {
  for (auto& entry : m_tolvekImages) map.Remap(entry);
}

// --- TolvekSpriteRenderer

void TolvekSpriteRenderer::Awake() { UpdatePropertyBlock(hueShift, saturation, value, grayscale, color); }

bool TolvekSpriteRenderer::FindRenderer() {
  if (!renderer) renderer = node().GetComponent<engine::MeshRenderer>();
  if (!renderer) return false;
  // The material is requested once and then reused for later writes.
  if (!m_propertyBlock) m_propertyBlock = renderer->material(0);
  return m_propertyBlock != nullptr;
}

void TolvekSpriteRenderer::WriteFloat(const char* property, float value) {
  // With no material found yet the write is dropped, but the public setters have already stored
  // their field, which Awake writes out.
  if (m_propertyBlock && m_propertyBlock->HasProperty(property)) m_propertyBlock->SetFloat(property, value);
}

// Writes its arguments without storing them, so a caller that wants the fields to match must set
// them too, as TolvekSpriteGroup::Apply does.
void TolvekSpriteRenderer::UpdatePropertyBlock(float hue, float sat, float val, float grayAmount,
                                               const glm::vec4& tint) {
  if (!FindRenderer()) return;
  WriteFloat("_HueShift", hue);
  WriteFloat("_Saturation", sat);
  WriteFloat("_Value", val);
  WriteFloat("_GrayscaleAmount", grayAmount);
  if (m_propertyBlock->HasProperty("_Tint")) m_propertyBlock->SetColor("_Tint", engine::Color(tint));
}

void TolvekSpriteRenderer::SetHSV(float hue, float sat, float val) {
  hueShift = hue;
  saturation = sat;
  value = val;
  WriteFloat("_HueShift", hue);
  WriteFloat("_Saturation", sat);
  WriteFloat("_Value", val);
}

void TolvekSpriteRenderer::SetHueShift(float hue) {
  hueShift = hue;
  WriteFloat("_HueShift", hue);
}

void TolvekSpriteRenderer::SetSaturation(float sat) {
  saturation = sat;
  WriteFloat("_Saturation", sat);
}

void TolvekSpriteRenderer::SetValue(float val) {
  value = val;
  WriteFloat("_Value", val);
}

void TolvekSpriteRenderer::SetGrayScale(float amount) {
  grayscale = amount;
  WriteFloat("_GrayscaleAmount", amount);
}

void TolvekSpriteRenderer::BlendHue(float to, float duration, engine::Ease ease) {
  // Halts an earlier blend so that two tweens do not both drive the blend factor.
  m_blendTween.value.Pause();
  FindRenderer();
  WriteFloat("_HueDestination", to);
  // Shared between the getter and setter closures, which outlive this call.
  auto blend = std::make_shared<float>(0.0f);
  m_blendTween.value = engine::tween::To([blend] { return *blend; },
                                         [this, blend](float factor) {
                                           *blend = factor;
                                           WriteFloat("_HueBlend", factor);
                                         },
                                         1.0f, duration)
                           .SetEase(ease)
                           .SetTarget(this)
                           .OnComplete([this, to] {
                             // The destination becomes the base hue and the blend factor returns
                             // to zero, ready for another blend. Going from 0.1 to 0.4, the
                             // hueShift field stays 0.1 until this point and then becomes 0.4.
                             WriteFloat("_HueShift", to);
                             WriteFloat("_HueBlend", 0.0f);
                             hueShift = to;
                           });
}

// --- TolvekSpriteGroup

void TolvekSpriteGroup::FindAllSprites() {
  m_tolvekSprites.clear();
  for (auto* sprite : node().GetComponentsInChildren<TolvekSpriteRenderer>(true)) m_tolvekSprites.emplace_back(sprite);
}

void TolvekSpriteGroup::Apply() {
  for (auto& entry : m_tolvekSprites) {
    TolvekSpriteRenderer* sprite = entry.get();
    if (!sprite) continue;
    // The fields are stored as well as written, so a renderer whose Awake runs later writes these
    // same values instead of its old ones.
    sprite->color = color;
    sprite->hueShift = hueShift;
    sprite->saturation = saturation;
    sprite->value = value;
    sprite->grayscale = grayscale;
    sprite->UpdatePropertyBlock(hueShift, saturation, value, grayscale, color);
  }
}

void TolvekSpriteGroup::RemapReferences(const engine::CloneMap& map) {
  for (auto& entry : m_tolvekSprites) map.Remap(entry);
}

}  // namespace Tolvek
