/*
 * Maps button image roles to the colours of a preset, and preset values to catalogue names.
 * GetColor picks which preset answers, GetOwnColor picks the field.
 */
#include "config/button_color_preset.h"

#include "platform/log/log.h"

namespace Tolvek {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}

glm::vec4 ButtonColorPreset::GetOwnColor(ImageType type) const {
  switch (type) {
    case ImageType::MainColor: return mainColor;
    case ImageType::LightColor0: return lightColor0;
    case ImageType::LightColor1: return lightColor1;
    case ImageType::LightColor2: return lightColor2;
    case ImageType::DarkColor0: return darkColor0;
    case ImageType::DarkColor1: return darkColor1;
    case ImageType::DarkColor2: return darkColor2;
    case ImageType::DarkColor3: return darkColor3;
    case ImageType::TitleColor: return titleColor;
    case ImageType::BtnOutlineColor: return btnOutlineColor;
    case ImageType::IconColor: return iconColor;
    case ImageType::IconOutlineColor: return iconOutlineColor;
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return kWhite;
}

glm::vec4 ButtonColorPreset::GetColor(ImageType type, bool isBlackVeil) const {
  if (!isBlackVeil) return GetOwnColor(type);
  if (!blackVeilColorPreset) {
    engine::log::Error("No blackVeil Preset in the scriptable {}", name);
    return kWhite;
  }
  // Asks the veil preset for its own colour, so the lookup goes one step and does not follow that
  // preset's own veil.
  return blackVeilColorPreset->GetOwnColor(type);
}

std::string_view ColorPresetName(ColorPreset preset) {
  switch (preset) {
    case ColorPreset::BlackVeil: return "BlackVeil";
    case ColorPreset::Blue: return "Blue";
    case ColorPreset::Green: return "Green";
    case ColorPreset::Green_2: return "Green_2";
    case ColorPreset::Red: return "Red";
    case ColorPreset::White: return "White";
    case ColorPreset::Yellow: return "Yellow";
  }
  // A value outside the enumerators gives an empty name, not an error.
  return "";
}

}  // namespace Tolvek
