// Builds a skinned push button in code (screens, demos, tests), drawn with the canvas's
// procedural rounded images:
//
//   Button (PushButton)
//     Skin (PushButtonSkin, CanvasGroup)          stretched
//       Graphic  dark rounded base with a drop shadow; the node the press feedback scales
//         Face   the coloured rounded face, a little above the base (the pressable part)
//         Icon   white icon (only with style.icon)
//         Title  bold outlined title text
//         Value  counter text (inactive unless a counter is asked for)
//         BlackVeil  dark rounded overlay shown while not interactable
//     Hitbox   transparent tap area, last child
#pragma once

#include "platform/canvas/icons/icons.h"
#include "ui/framework/push_button.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace Tolvek {

struct PushButtonStyle {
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
