// The look shared by the meta widgets' builders (the casual style of the game's interface:
// rounded, shadowed, bold outlined texts, the procedural icon set) and the currency icons.
// Currencies name their icon by their sprite path ("icons/coin"): the file stem picks an icon of
// the set; a currency without a known icon shows the coin, tinted with the currency's colour.
#pragma once

#include "config/currency_asset.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"

#include <cstdint>
#include <string>

namespace Tolvek::look {

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);
glm::vec4 Darker(const glm::vec4& color, float factor);

// Palette.
inline constexpr uint32_t kNavy = 0x1A2B5F;       // pills, outlines
inline constexpr uint32_t kGold = 0xFFC93C;
inline constexpr uint32_t kGreen = 0x2FB344;
inline constexpr uint32_t kRed = 0xE53E3E;
inline constexpr uint32_t kBlue = 0x2B7BE0;
inline constexpr uint32_t kOrange = 0xFF7B1C;

void SoftShadow(engine::ui::Image& image, glm::vec2 offset, float softness, float alpha);
// A solid edge under a face, so it reads as a raised block.
void Lip(engine::ui::Image& image, const glm::vec4& color, float depth);
// A bold white text with a dark outline and a drop shadow.
engine::ui::Text* BoldText(engine::Node& node, const std::string& text, float size, const glm::vec4& color,
                           const glm::vec4& outline, float outlineWidth = 4.0f);
// An image node stretched over its parent showing an icon of the set.
engine::ui::Image* AddIcon(engine::Node& node, engine::ui::icons::IconKind kind, engine::ui::icons::IconStyle style,
                           const glm::vec4& tint = glm::vec4(1.0f));

engine::ui::icons::IconKind CurrencyIconKind(const CurrencyAsset& currency);

}  // namespace Tolvek::look

namespace Tolvek {

// The currency's icon on an image (full colour for the coin, else white tinted by its colour).
void ApplyCurrencyIcon(engine::ui::Image& image, const CurrencyAsset& currency);
// The currency's outline: its icon's silhouette in a dark tint, drawn behind the icon.
void ApplyCurrencyOutline(engine::ui::Image& image, const CurrencyAsset& currency);

}  // namespace Tolvek
