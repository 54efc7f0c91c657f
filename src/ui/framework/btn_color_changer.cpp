/*
 * Resolves a button type or explicit asset to a colour preset and spreads it over the button's
 * graphics. A graphic changer registers with the nearest BtnColorChanger when it wakes and
 * receives the current preset at once. Start and later calls to ForceUpdate look the preset up
 * again and push it to the registered graphics. A push button above the skin decides the type, and
 * the lookup goes through the catalogue held by UIServices, so without one the colours stay as
 * they are.
 */
#include "ui/framework/btn_color_changer.h"

#include "config/game_assets.h"
#include "platform/canvas/text.h"
#include "platform/log/log.h"
#include "ui/framework/push_button.h"
#include "ui/framework/tolvek_image.h"
#include "ui/framework/ui_services.h"

#include <algorithm>

namespace Tolvek {

ButtonTypeAsset TypeAssetFor(ButtonType type) {
  switch (type) {
    case ButtonType::CallToAction: return {ColorPreset::Green};
    case ButtonType::Standard: return {ColorPreset::Blue};
    case ButtonType::RV: return {ColorPreset::Yellow};
    case ButtonType::Negative: return {ColorPreset::Red};
  }
  // Reached by a value outside the four cases, which an enum with a fixed integer base can hold;
  // it gets the standard blue.
  return {ColorPreset::Blue};
}

std::optional<ColorPreset> NearestColorPreset(const glm::vec4& color) {
  std::optional<ColorPreset> best;
  float bestDistance = 0.0f;
  for (ColorPreset preset : {ColorPreset::Blue, ColorPreset::Green, ColorPreset::Green_2, ColorPreset::Red,
                             ColorPreset::White, ColorPreset::Yellow}) {
    ButtonColorPresetRef found = GetColorPreset({preset});
    if (!found) continue;
    // Compares red, green and blue only, as a squared distance, since ranking needs no square
    // root. On a tie the preset earlier in the list stays.
    const glm::vec3 delta = glm::vec3(found->mainColor) - glm::vec3(color);
    const float distance = glm::dot(delta, delta);
    if (!best || distance < bestDistance) {
      best = preset;
      bestDistance = distance;
    }
  }
  return best;
}

ButtonColorPresetRef GetColorPreset(const ButtonTypeAsset& asset) {
  if (!UIServices::IsSet() || !UIServices::Get().assets) return nullptr;
  return UIServices::Assets().GetButtonColorPreset(ColorPresetName(asset.colorPreset));
}

// --- BtnColorChanger

PushButton* BtnColorChanger::PushButtonParent() {
  // A failed search is not remembered, so a skin attached under a button later still finds it. The
  // search starts at the parent node.
  if (!m_pushButtonParent) {
    if (engine::Node* parent = node().parent()) m_pushButtonParent = parent->GetComponentInParent<PushButton>();
  }
  return m_pushButtonParent.get();
}

ButtonType BtnColorChanger::EffectiveType() {
  if (PushButton* button = PushButtonParent()) return button->m_buttonType;
  return m_buttonType;
}

void BtnColorChanger::ForceUpdate() {
  const ButtonTypeAsset asset = m_buttonTypeAsset ? *m_buttonTypeAsset : TypeAssetFor(EffectiveType());
  m_colorPresetName = std::string(ColorPresetName(asset.colorPreset));
  ButtonColorPresetRef preset = GetColorPreset(asset);
  // Without a preset the graphics and m_preset keep their last colours, although m_colorPresetName
  // already holds the requested name.
  if (!preset) return;
  m_preset = preset;
  for (auto& entry : m_btnGraphicColorChangers) {
    if (!entry) {
      PushButton* button = PushButtonParent();
      engine::log::Error("missing a grahic Color changer in list GO : {}",
                         button ? button->node().name() : node().name());
      continue;
    }
    entry->ChangeColorPreset(m_preset);
  }
}

void BtnColorChanger::Register(BtnGraphicColorChanger& changer) {
  const bool known = std::any_of(m_btnGraphicColorChangers.begin(), m_btnGraphicColorChangers.end(),
                                 [&](const auto& entry) { return entry.get() == &changer; });
  // Registering the same changer twice leaves one entry, so it is not coloured twice per update.
  if (!known) m_btnGraphicColorChangers.emplace_back(&changer);
  if (!m_preset) m_preset = GetColorPreset(m_buttonTypeAsset ? *m_buttonTypeAsset : TypeAssetFor(EffectiveType()));
  if (m_preset) changer.ChangeColorPreset(m_preset);
}

void BtnColorChanger::Unregister(BtnGraphicColorChanger& changer) {
  std::erase_if(m_btnGraphicColorChangers, [&](const auto& entry) { return entry.get() == &changer; });
}

void BtnColorChanger::RemapReferences(const engine::CloneMap& map) {
  for (auto& entry : m_btnGraphicColorChangers) map.Remap(entry);
  // Dropped instead of remapped, so the copy searches its own ancestors the next time it needs the
  // button.
  m_pushButtonParent = {};
}

// --- BtnGraphicColorChanger

void BtnGraphicColorChanger::Awake() {
  // References that are already set win; the search only fills the empty ones.
  if (!m_img) m_img = node().GetComponent<engine::ui::Graphic>();
  if (!m_btnColorChanger) m_btnColorChanger = node().GetComponentInParent<BtnColorChanger>();
  if (BtnColorChanger* changer = m_btnColorChanger.get()) changer->Register(*this);
}

void BtnGraphicColorChanger::OnDestroy() {
  if (BtnColorChanger* changer = m_btnColorChanger.get()) changer->Unregister(*this);
}

void BtnGraphicColorChanger::ChangeColorPreset(const ButtonColorPresetRef& preset) {
  // Kept even when there is no graphic to colour, so colorPreset() reports the last preset handed
  // over.
  m_colorPreset = preset;
  engine::ui::Graphic* graphic = m_img.get();
  if (!preset || !graphic) return;
  glm::vec4 color = preset->GetColor(m_imageType, m_isBlackVeil);
  if (m_preserveAlpha) color.a = graphic->color().a;
  graphic->SetColor(color);
  if (m_gradientType) {
    if (auto* image = dynamic_cast<engine::ui::Image*>(graphic)) {
      image->SetGradientColor(preset->GetColor(*m_gradientType, m_isBlackVeil));
    }
  }
  if (!m_outlineType) return;
  const glm::vec4 outline = preset->GetColor(*m_outlineType, m_isBlackVeil);
  if (auto* text = dynamic_cast<engine::ui::Text*>(graphic)) {
    // Passes the present width back, because the outline setter takes width and colour together.
    text->SetOutline(text->outlineWidth(), outline);
  } else if (auto* image = dynamic_cast<TolvekImage*>(graphic)) {
    image->SetOutlineColor(outline);
  }
}

void BtnGraphicColorChanger::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_img);
  map.Remap(m_btnColorChanger);
}

}  // namespace Tolvek
