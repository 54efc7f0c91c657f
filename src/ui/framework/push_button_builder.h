// Builds a skinned push button in code (screens, demos, tests), drawn with the canvas's
// procedural rounded images:
//
//   Button (PushButton)
//     Skin (PushButtonSkin, CanvasGroup)          stretched
//       Graphic  the node the press feedback scales; its colour-adjust group greys the button
//                while it is not interactable
//         Base   dark rounded base with a drop shadow
//         Face   the coloured rounded face, a little above the base (the pressable part)
//           Gloss  light band over the upper half
//           Icon   icon with an outline (only with style.icon)
//           Title  bold outlined title text
//           Value  counter text (inactive unless a counter is asked for)
// Every graphic takes the colour of its role in the button's colour preset.
//     Hitbox   transparent tap area, last child
#pragma once

#include "platform/canvas/icons/icons.h"
#include "ui/framework/push_button.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace Tolvek {

enum class ColorPreset : int32_t;  // config/button_color_preset.h

struct PushButtonStyle {
  // The colours: `preset` when given; else the preset of `buttonType` when given; else the
  // catalogue preset closest to `color` (`color` also serves when no catalogue is connected).
  std::optional<ColorPreset> preset;
  std::optional<ButtonType> buttonType;
  glm::vec4 color{0.16f, 0.68f, 0.98f, 1.0f};
  glm::vec4 titleColor{1.0f, 1.0f, 1.0f, 1.0f};
  float cornerRadius = 40.0f;
  float fontSize = 60.0f;
  float faceLift = 12.0f;  // how far the face sits above the base
  bool pressableFace = false;
  bool counter = false;
  // An icon on the face: alone and centred without a title, else left of the title.
  std::optional<engine::ui::icons::IconKind> icon;
};

PushButton* CreatePushButton(engine::Node& parent, const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                             const std::string& title, const PushButtonStyle& style = {});

}  // namespace Tolvek
