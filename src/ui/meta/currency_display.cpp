/*
 * Dresses an icon with its outline, plus badge and shadows for one currency. The setters store a
 * value and call Refresh, which works out the whole look from the members each time, so currency
 * and veil can be set in either order.
 */
#include "ui/meta/currency_display.h"

#include "ui/meta/meta_look.h"
#include "platform/scene/node.h"

namespace Tolvek {

void CurrencyDisplay::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_iconImg);
  map.Remap(m_iconOutlineImg);
  map.Remap(m_plusOutlineImg);
  map.Remap(m_iconShadow);
  map.Remap(m_iconOutlineShadow);
  map.Remap(m_plusOutlineShadow);
  map.Remap(iconRectTfm);
  map.Remap(loopPS);
  map.Remap(burstPS);
}

void CurrencyDisplay::SetCurrency(CurrencyAssetRef currency) {
  m_currencyAsset = std::move(currency);
  Refresh();
}

void CurrencyDisplay::SetBlackVeil(bool veiled) {
  m_isBlackVeil = veiled;
  Refresh();
}

void CurrencyDisplay::Refresh() {
  // Without a currency the icon and outline keep the look they had, while veil, switches and
  // shadows still apply.
  const CurrencyAsset* currency = m_currencyAsset.get();
  static const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
  engine::ui::ColorAdjust greyed;
  greyed.grayscale = m_isBlackVeil ? 1.0f : 0.0f;
  if (auto* icon = m_iconImg.get()) {
    if (currency) ApplyCurrencyIcon(*icon, *currency);
    // Written without the veil too, so that lifting it sets the grayscale back to 0.
    icon->SetColorAdjust(greyed);
  }
  if (auto* outline = m_iconOutlineImg.get()) {
    if (currency) ApplyCurrencyOutline(*outline, *currency);
    outline->SetEnabled(m_useOutline);
  }
  if (auto* plus = m_plusOutlineImg.get()) {
    // An alpha of 0 counts as no colour set and gives white; the veil's grey overrides either.
    const glm::vec4 colour = currency && currency->currencyColor.a > 0.0f ? currency->currencyColor : glm::vec4(1.0f);
    plus->SetColor(m_isBlackVeil ? kGrey : colour);
    plus->node().SetActive(m_usePlusIcon);
  }
  // Shadows: none when greyed; the icon's or the outline's (whichever is the outer shape), and
  // the badge's with the badge.
  const bool shadows = m_useShadow && !m_isBlackVeil;
  if (auto* shadow = m_iconShadow.get()) shadow->SetActive(shadows && !m_useOutline);
  if (auto* shadow = m_iconOutlineShadow.get()) shadow->SetActive(shadows && m_useOutline);
  if (auto* shadow = m_plusOutlineShadow.get()) shadow->SetActive(shadows && m_usePlusIcon);
}

}  // namespace Tolvek
