// Button colours from named presets. `BtnColorChanger` (on a push button skin) picks the preset of
// the button's type (or of an explicit type asset) from the catalogue and hands it to the
// `BtnGraphicColorChanger` of every graphic; each graphic takes the colour of its role. Writing a
// button's type re-colours it.
#pragma once

#include "config/button_color_preset.h"
#include "platform/canvas/graphic.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

#include <optional>
#include <string>
#include <vector>

namespace Tolvek {

enum class ButtonType : int32_t;
class PushButton;
class BtnGraphicColorChanger;

// The preset a button type wears: call to action green, standard blue, rewarded video yellow,
// negative red.
ButtonTypeAsset TypeAssetFor(ButtonType type);
// The catalogue preset whose main colour is closest to `color` (the veil preset excepted); none
// without a catalogue.
std::optional<ColorPreset> NearestColorPreset(const glm::vec4& color);
// The preset of a catalogue asset (nullptr when the catalogue is not connected or lacks it).
ButtonColorPresetRef GetColorPreset(const ButtonTypeAsset& asset);

class BtnColorChanger : public engine::ComponentBase<BtnColorChanger> {
 public:
  ButtonType m_buttonType{1};  // Standard; the push button's own type wins when there is one
  // Overrides the type's preset when set.
  std::optional<ButtonTypeAsset> m_buttonTypeAsset;
  std::string m_colorPresetName;  // the preset in use
  std::vector<engine::Ref<BtnGraphicColorChanger>> m_btnGraphicColorChangers;

  // Fetches the preset again and re-colours every registered graphic.
  void ForceUpdate();
  void Register(BtnGraphicColorChanger& changer);
  void Unregister(BtnGraphicColorChanger& changer);
  // The type in effect (the parent push button's when there is one).
  ButtonType EffectiveType();
  const ButtonColorPresetRef& preset() const { return m_preset; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override { ForceUpdate(); }

 private:
  PushButton* PushButtonParent();
  engine::Ref<PushButton> m_pushButtonParent;
  ButtonColorPresetRef m_preset;
};

class BtnGraphicColorChanger : public engine::ComponentBase<BtnGraphicColorChanger> {
 public:
  bool m_isBlackVeil = false;     // take the colour from the veil preset
  bool m_preserveAlpha = false;   // keep the graphic's own opacity
  engine::Ref<engine::ui::Graphic> m_img;
  ImageType m_imageType = ImageType::MainColor;
  // Also colours a text's outline or an image's outline with this role.
  std::optional<ImageType> m_outlineType;
  // Also gives an image's gradient this role's colour.
  std::optional<ImageType> m_gradientType;
  engine::Ref<BtnColorChanger> m_btnColorChanger;

  void ChangeColorPreset(const ButtonColorPresetRef& preset);
  const ButtonColorPresetRef& colorPreset() const { return m_colorPreset; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ButtonColorPresetRef m_colorPreset;
};

}  // namespace Tolvek
