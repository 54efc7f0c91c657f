// The look every screen shares, so that menus, the HUD and popups read as one game: the palette,
// bold outlined labels with a drop shadow, translucent rounded plates, glossy coloured buttons
// with a darker lip, and icons from the canvas icon set. Sizes are in reference pixels of the
// 1080 x 1920 canvas.
#pragma once

#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"
#include "platform/tween/tween.h"
#include "ui/framework/push_button_builder.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace Tolvek::look {

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);
glm::vec4 Darker(const glm::vec4& color, float amount);

inline const glm::vec4 kWhite = Hex(0xFFFFFF);
inline const glm::vec4 kInk = Hex(0x2B3350);         // dark text on light plates
inline const glm::vec4 kPlate = Hex(0x1E2A4A, 0.55f);  // translucent dark plate over the 3-D view
inline const glm::vec4 kCard = Hex(0xFFFFFF);          // popup card
inline const glm::vec4 kGreen = Hex(0x4CD964);
inline const glm::vec4 kBlue = Hex(0x3B9BF5);
inline const glm::vec4 kRed = Hex(0xF2554F);
inline const glm::vec4 kOrange = Hex(0xFFA928);
inline const glm::vec4 kPurple = Hex(0x9B6BF2);
inline const glm::vec4 kGold = Hex(0xFFC83D);

// A bold label, centred, with an outline and a soft drop shadow in `edge`; never catches taps.
engine::ui::Text* Label(engine::Node& node, const std::string& text, float size, const glm::vec4& color = kWhite,
                        const glm::vec4& edge = Hex(0x1E2A4A, 0.55f));
// A rounded plate with a soft shadow; never catches taps.
engine::ui::Image* Plate(engine::Node& node, const glm::vec4& color = kPlate, float radius = 48.0f);
// An icon filling `node` (aspect kept); never catches taps.
engine::ui::Image* Icon(engine::Node& node, engine::ui::icons::IconKind kind,
                        engine::ui::icons::IconStyle style = engine::ui::icons::IconStyle::Color);
// A glossy push button of the given colour, at an anchor of its parent.
PushButton* Button(engine::Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const std::string& title, const glm::vec4& color,
                   std::optional<engine::ui::icons::IconKind> icon = std::nullopt, float fontSize = 0.0f);

// Animates a group's opacity to `alpha` (the group may go away meanwhile). Targets `owner`.
engine::Tween FadeGroup(engine::ui::CanvasGroup& group, float alpha, float duration, engine::Ease ease,
                        engine::Object* owner);
// Animates a graphic's opacity to `alpha`, keeping its colour. Targets `owner`.
engine::Tween FadeGraphic(engine::ui::Graphic& graphic, float alpha, float duration, engine::Object* owner);

}  // namespace Tolvek::look
