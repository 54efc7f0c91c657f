/*
 * Finds a currency's icon by the file stem of its sprite path and puts it on an image, either as
 * the visible icon or as the dark silhouette behind it.
 */
#include "ui/meta/meta_look.h"

#include <filesystem>

namespace Tolvek::look {

using namespace engine::ui;

icons::IconKind CurrencyIconKind(const CurrencyAsset& currency) {
  const std::string stem = std::filesystem::path(currency.sprite).stem().string();
  for (int i = 0; i < static_cast<int>(icons::IconKind::Count); ++i) {
    const auto kind = static_cast<icons::IconKind>(i);
    if (stem == icons::IconName(kind)) return kind;
  }
  return icons::IconKind::Coin;
}

}  // namespace Tolvek::look

namespace Tolvek {

using namespace engine::ui;

void ApplyCurrencyIcon(Image& image, const CurrencyAsset& currency) {
  const icons::IconKind kind = look::CurrencyIconKind(currency);
  // The coin itself in full colour; any other currency as a white icon in its own colour.
  const bool isCoin = kind == icons::IconKind::Coin &&
                      (currency.name == "Coin" || std::filesystem::path(currency.sprite).stem() == "coin");
  if (isCoin) {
    image.SetSprite(icons::IconSprite(kind, 128, icons::IconStyle::Color));
    image.SetColor(glm::vec4(1.0f));
  } else {
    image.SetSprite(icons::IconSprite(kind, 128, icons::IconStyle::White));
    // An alpha of 0 would make the icon invisible, so it is taken as no colour and white is used.
    image.SetColor(currency.currencyColor.a > 0.0f ? currency.currencyColor : glm::vec4(1.0f));
  }
  image.SetPreserveAspect(true);
}

void ApplyCurrencyOutline(Image& image, const CurrencyAsset& currency) {
  // Same kind and size as the icon, so the two shapes match.
  image.SetSprite(icons::IconSprite(look::CurrencyIconKind(currency), 128, icons::IconStyle::White));
  image.SetColor(look::Hex(look::kNavy, 0.85f));
  image.SetPreserveAspect(true);
}

}  // namespace Tolvek
