// Named colour presets of the push buttons: twelve colours, one per image role, and the preset
// used for the greyed ("black veil") look. ButtonTypeAsset names one preset; the preset itself is
// found in the catalogue under that name (GameAssets::GetButtonColorPreset).
#pragma once

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tolvek {

// Image roles of a button graphic, 0 to 11.
enum class ImageType : int32_t {
  MainColor = 0,
  LightColor0 = 1,
  LightColor1 = 2,
  LightColor2 = 3,
  DarkColor0 = 4,
  DarkColor1 = 5,
  DarkColor2 = 6,
  DarkColor3 = 7,
  TitleColor = 8,
  BtnOutlineColor = 9,
  IconColor = 10,
  IconOutlineColor = 11,
};

struct ButtonColorPreset {
  std::string name{};  // asset name, the key of the catalogue's preset table
  glm::vec4 mainColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 lightColor0{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 lightColor1{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 lightColor2{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 darkColor0{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 darkColor1{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 darkColor2{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 darkColor3{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 titleColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 btnOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 iconColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 iconOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<const ButtonColorPreset> blackVeilColorPreset{};  // none at construction

  // The colour of a role; with `isBlackVeil` the veil preset's colour of that role (white and
  // the error "No blackVeil Preset in the scriptable <name>" when there is no veil preset).
  // A role outside the twelve gives white.
  glm::vec4 GetColor(ImageType type, bool isBlackVeil) const;
  // The colour of a role in this preset itself (white for a role outside the twelve).
  glm::vec4 GetOwnColor(ImageType type) const;
};

using ButtonColorPresetRef = std::shared_ptr<const ButtonColorPreset>;

// The presets a button type can name, 0 to 6.
enum class ColorPreset : int32_t {
  BlackVeil = 0,
  Blue = 1,
  Green = 2,
  Green_2 = 3,
  Red = 4,
  White = 5,
  Yellow = 6,
};

// "BlackVeil", "Blue", ... "Green_2": the name the preset is stored under in the catalogue.
std::string_view ColorPresetName(ColorPreset preset);

// A button type's choice of colour preset.
struct ButtonTypeAsset {
  ColorPreset colorPreset = ColorPreset::BlackVeil;
};

}  // namespace Tolvek
