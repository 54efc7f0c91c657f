// The look shared by the meta widgets' builders (the casual style of the game's interface:
// rounded, shadowed, bold outlined texts, the procedural icon set) and the currency icons.
// Currencies name their icon by their sprite path ("icons/coin"): the file stem picks an icon of
// the set; a currency without a known icon shows the coin, tinted with the currency's colour.
#pragma once

#include "config/currency_asset.h"
#include "ui/framework/ui_look.h"
#include "platform/canvas/icons/icons.h"
#include "platform/canvas/image.h"
#include "platform/canvas/text.h"

#include <cstdint>
#include <string>

namespace Tolvek::look {

engine::ui::icons::IconKind CurrencyIconKind(const CurrencyAsset& currency);

}  // namespace Tolvek::look

namespace Tolvek {

// The currency's icon on an image (full colour for the coin, else white tinted by its colour).
void ApplyCurrencyIcon(engine::ui::Image& image, const CurrencyAsset& currency);
// The currency's outline: its icon's silhouette in a dark tint, drawn behind the icon.
void ApplyCurrencyOutline(engine::ui::Image& image, const CurrencyAsset& currency);

}  // namespace Tolvek
