// The icon of a currency with its optional outline, "plus" badge (for buttons that lead to more
// of it) and shadows; greyed under a black veil. Other components reach its icon rectangle and
// particles (the coin flights, the counters).
#pragma once

#include "config/currency_asset.h"
#include "platform/canvas/image.h"
#include "platform/canvas/rect_transform.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"

namespace Tolvek {

class CurrencyDisplay : public engine::ComponentBase<CurrencyDisplay> {
 public:
  // --- scene data
  CurrencyAssetRef m_currencyAsset;
  engine::Ref<engine::ui::Image> m_iconImg;
  engine::Ref<engine::ui::Image> m_iconOutlineImg;
  engine::Ref<engine::ui::Image> m_plusOutlineImg;
  engine::Ref<engine::Node> m_iconShadow;
  engine::Ref<engine::Node> m_iconOutlineShadow;
  engine::Ref<engine::Node> m_plusOutlineShadow;
  bool m_usePlusIcon = false;
  bool m_useOutline = true;
  bool m_useShadow = true;
  bool m_isBlackVeil = false;
  engine::Ref<engine::ui::RectTransform> iconRectTfm;
  engine::Ref<engine::ParticleSystem> loopPS;
  engine::Ref<engine::ParticleSystem> burstPS;

  // Shows the currency's icon and outline and applies the flags (badge, outline, shadows, veil).
  void SetCurrency(CurrencyAssetRef currency);
  void SetBlackVeil(bool veiled);
  // Applies the flags to the current currency again.
  void Refresh();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override { Refresh(); }
};

}  // namespace Tolvek
