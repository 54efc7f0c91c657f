/*
 * Builds the shared styling of the interface's images and texts and turns a currency into an icon.
 * The styling helpers change or add a component on what the caller passes and keep no state. Both
 * currency functions go through the same sprite-path lookup, so an icon and its outline have the
 * same silhouette.
 */
#include "meta/meta_look.h"

#include <filesystem>

namespace Tolvek::look {

using namespace engine::ui;

// Takes 0xRRGGBB, one byte per channel: 0xFF7B1C gives 255, 123 and 28, each divided by 255. Bits
// above the low 24 are ignored.
glm::vec4 Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

glm::vec4 Darker(const glm::vec4& color, float factor) {
  return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

// Edits a copy of the current shape, so its other fields survive. Lip writes the same shadow
// fields, so on one image the later call wins.
void SoftShadow(Image& image, glm::vec2 offset, float softness, float alpha) {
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
  // The drop grows with the font: size 50 puts the shadow 4 units down.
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

// The match is exact and case-sensitive; an empty or unknown stem falls through to the coin.
icons::IconKind CurrencyIconKind(const CurrencyAsset& currency) {
  const std::string stem = std::filesystem::path(currency.sprite).stem().string();
  for (int i = 0; i < static_cast<int>(icons::IconKind::Count); ++i) {
    const auto kind = static_cast<icons::IconKind>(i);
    if (stem == icons::IconName(kind)) return kind;
  }
  return icons::IconKind::Coin;
}

}  // namespace Tolvek::look

namespace Tolvek {

using namespace engine::ui;

void ApplyCurrencyIcon(Image& image, const CurrencyAsset& currency) {
  // Coin may also be the lookup's fallback, so the name or stem must confirm it: a "Gem" with an
  // unknown sprite gets a tinted white coin.
  const icons::IconKind kind = look::CurrencyIconKind(currency);
  // The coin itself in full colour; any other currency as a white icon in its own colour.
  const bool isCoin = kind == icons::IconKind::Coin &&
                      (currency.name == "Coin" || std::filesystem::path(currency.sprite).stem() == "coin");
  if (isCoin) {
    image.SetSprite(icons::IconSprite(kind, 128, icons::IconStyle::Color));
    image.SetColor(glm::vec4(1.0f));
  } else {
    image.SetSprite(icons::IconSprite(kind, 128, icons::IconStyle::White));
    // Zero alpha counts as no colour set; using it would make the icon invisible.
    image.SetColor(currency.currencyColor.a > 0.0f ? currency.currencyColor : glm::vec4(1.0f));
  }
  image.SetPreserveAspect(true);
}

void ApplyCurrencyOutline(Image& image, const CurrencyAsset& currency) {
  image.SetSprite(icons::IconSprite(look::CurrencyIconKind(currency), 128, icons::IconStyle::White));
  image.SetColor(look::Hex(look::kNavy, 0.85f));
  image.SetPreserveAspect(true);
}

}  // namespace Tolvek
