/*
 * Creates styled texts, images and buttons on nodes the caller supplies, and builds the tweens
 * that fade them. The creating functions add a component, style it and return a pointer to it.
 * Shadows are part of an image's ShapeStyle, which is read, changed and written back as a whole.
 * SoftShadow, Lip and Plate write the same shadow fields, so the last one applied to an image
 * wins.
 */
#include "ui/framework/ui_look.h"

#include "platform/canvas/rect_transform.h"
#include "platform/canvas/ui_builder.h"

#include <algorithm>

namespace Tolvek::look {

using namespace engine::ui;

// Maps each 8-bit channel from 0..255 to 0..1 and ignores bits above the lowest 24. 0xFF7B1C
// becomes about (1.0, 0.482, 0.110).
glm::vec4 Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Alpha is kept and nothing is clamped, so a factor above 1 can push a channel past 1.
glm::vec4 Darker(const glm::vec4& color, float factor) {
  return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

void SoftShadow(Image& image, glm::vec2 offset, float softness, float alpha) {
  // Editing a copy of the current shape keeps the fields not set here, such as a corner radius
  // given earlier.
  ShapeStyle shape = image.shape();
  shape.shadow = true;
  shape.shadowOffset = offset;
  shape.shadowSoftness = softness;
  shape.shadowColor = {0.05f, 0.1f, 0.25f, alpha};
  image.SetShape(shape);
}

void Lip(Image& image, const glm::vec4& color, float depth) {
  ShapeStyle shape = image.shape();
  shape.shadow = true;
  // A positive depth moves the edge down, as y grows upwards. This replaces a shadow set earlier
  // by SoftShadow.
  shape.shadowOffset = {0.0f, -depth};
  shape.shadowSoftness = 1.0f;
  shape.shadowColor = color;
  image.SetShape(shape);
}

Text* BoldText(engine::Node& node, const std::string& text, float size, const glm::vec4& color, const glm::vec4& outline,
               float outlineWidth) {
  auto* label = node.AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetBold(true);
  label->SetWrap(false);
  label->SetOutline(outlineWidth, outline);
  // The offset follows the font size (size 50 drops the shadow by 4). The shadow takes the
  // outline's colour but a fixed 0.7 alpha, even when the outline is translucent.
  label->SetShadow(true, {0.0f, -size * 0.08f}, glm::vec4(glm::vec3(outline), 0.7f));
  label->raycastTarget = false;
  return label;
}

Image* AddIcon(engine::Node& node, icons::IconKind kind, icons::IconStyle style, const glm::vec4& tint) {
  auto* image = node.AddComponent<Image>();
  image->SetSprite(icons::IconSprite(kind, 128, style));
  image->SetPreserveAspect(true);
  image->SetColor(tint);
  image->raycastTarget = false;
  return image;
}

Text* Label(engine::Node& node, const std::string& text, float size, const glm::vec4& color, const glm::vec4& edge) {
  Text* label = AddText(node, text, size, color, true);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetOutline(size * 0.06f, edge);
  // Unlike in BoldText, the shadow's alpha follows the edge's: the default 0.55 gives 0.44, so a
  // faint edge gets a fainter shadow.
  label->SetShadow(true, {0.0f, -size * 0.06f}, glm::vec4(glm::vec3(edge), edge.a * 0.8f));
  label->raycastTarget = false;
  return label;
}

Image* Plate(engine::Node& node, const glm::vec4& color, float radius) {
  Image* image = AddImage(node, color, radius);
  ShapeStyle shape = image->shape();
  shape.shadow = true;
  shape.shadowOffset = {0.0f, -6.0f};
  shape.shadowSoftness = 16.0f;
  shape.shadowColor = {0.05f, 0.1f, 0.25f, 0.25f};
  image->SetShape(shape);
  image->raycastTarget = false;
  return image;
}

PushButton* Button(engine::Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const std::string& title, const glm::vec4& color, std::optional<icons::IconKind> icon,
                   float fontSize) {
  PushButtonStyle style;
  style.color = color;
  // Proportions come from the size: 400 x 120 gives a radius of 36, a font of 50.4 and a lift of
  // 9. The lift stays at 8 for heights below about 107. A fontSize of zero or less selects the
  // derived font.
  style.cornerRadius = std::min(size.x, size.y) * 0.3f;
  style.fontSize = fontSize > 0.0f ? fontSize : size.y * 0.42f;
  style.faceLift = std::max(8.0f, size.y * 0.075f);
  style.pressableFace = true;
  style.icon = icon;
  PushButton* button = CreatePushButton(parent, name, position, size, title, style);
  RectTransform* rect = button->rectTransform();
  // The builder is given no anchor, so both anchors are put on one point here and the position is
  // then written again relative to it.
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetAnchoredPosition(position);
  return button;
}

engine::Tween FadeGroup(CanvasGroup& group, float alpha, float duration, engine::Ease ease, engine::Object* owner) {
  // Both lambdas hold their own Ref and test it on each call, so a group destroyed during the fade
  // turns the remaining steps into no-ops.
  engine::Ref<CanvasGroup> ref(&group);
  return engine::tween::To([ref] { return ref ? ref->alpha() : 0.0f; },
                           [ref](float value) {
                             if (ref) ref->SetAlpha(value);
                           },
                           alpha, duration)
      .SetEase(ease)
      .SetTarget(owner);
}

engine::Tween FadeGraphic(Graphic& graphic, float alpha, float duration, engine::Object* owner) {
  engine::Ref<Graphic> ref(&graphic);
  return engine::tween::To([ref] { return ref ? ref->color().a : 0.0f; },
                           [ref](float value) {
                             if (!ref) return;
                             // The colour is read afresh at each step, so a red, green or blue
                             // change made by other code during the fade survives.
                             glm::vec4 color = ref->color();
                             color.a = value;
                             ref->SetColor(color);
                           },
                           alpha, duration)
      .SetEase(engine::Ease::Linear)
      .SetTarget(owner);
}

}  // namespace Tolvek::look
