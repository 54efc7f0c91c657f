// The look every screen and widget shares, so that menus, the HUD, counters and popups read as one
// game (the casual style of the interface: rounded, shadowed, bold outlined texts, the procedural
// icon set): the palette, labels, plates, raised button faces, icons and the fades they use.
// Sizes are in reference pixels of the 1080 x 1920 canvas.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/tween/tween.h"
#include "ui/framework/push_button_builder.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Tolvek::look {

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);
// The colour with its red, green and blue multiplied by `factor`.
glm::vec4 Darker(const glm::vec4& color, float factor);

// Palette.
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kInk = 0x2B3350;     // dark text on light cards
inline constexpr uint32_t kNavy = 0x1A2B5F;    // pills, outlines
inline constexpr uint32_t kGold = 0xFFC93C;
inline constexpr uint32_t kGreen = 0x2FB344;
inline constexpr uint32_t kLeaf = 0x4CD964;    // the big green buttons
inline constexpr uint32_t kRed = 0xE53E3E;
inline constexpr uint32_t kBlue = 0x2B7BE0;
inline constexpr uint32_t kSky = 0x3B9BF5;
inline constexpr uint32_t kOrange = 0xFF7B1C;
inline constexpr uint32_t kAmber = 0xFFA928;

void SoftShadow(engine::ui::Image& image, glm::vec2 offset, float softness, float alpha);
// A solid edge under a face, so it reads as a raised block.
void Lip(engine::ui::Image& image, const glm::vec4& color, float depth);
// A bold text with an outline and a drop shadow, left to its caller's alignment.
engine::ui::Text* BoldText(engine::Node& node, const std::string& text, float size, const glm::vec4& color,
                           const glm::vec4& outline, float outlineWidth = 4.0f);
// A bold label, centred, outlined and shadowed in `edge`; never catches taps.
engine::ui::Text* Label(engine::Node& node, const std::string& text, float size, const glm::vec4& color = Hex(kWhite),
                        const glm::vec4& edge = Hex(kNavy, 0.55f));
// A rounded plate with a soft shadow (translucent navy over the 3-D view by default); never
// catches taps.
engine::ui::Image* Plate(engine::Node& node, const glm::vec4& color = Hex(kNavy, 0.55f), float radius = 48.0f);
// An image showing an icon of the set, aspect kept; never catches taps.
engine::ui::Image* AddIcon(engine::Node& node, engine::ui::icons::IconKind kind,
                           engine::ui::icons::IconStyle style = engine::ui::icons::IconStyle::Color,
                           const glm::vec4& tint = glm::vec4(1.0f));
// A raised push button of the given colour, at an anchor of its parent.
PushButton* Button(engine::Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const std::string& title, const glm::vec4& color,
                   std::optional<engine::ui::icons::IconKind> icon = std::nullopt, float fontSize = 0.0f);

// Animates a group's opacity to `alpha` (the group may go away meanwhile). Targets `owner`.
engine::Tween FadeGroup(engine::ui::CanvasGroup& group, float alpha, float duration, engine::Ease ease,
                        engine::Object* owner);
// Animates a graphic's opacity to `alpha`, keeping its colour. Targets `owner`.
engine::Tween FadeGraphic(engine::ui::Graphic& graphic, float alpha, float duration, engine::Object* owner);

}  // namespace Tolvek::look
