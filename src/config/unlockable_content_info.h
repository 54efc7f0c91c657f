// One kind of cosmetic content (a content type) with its ordered items and random-purchase
// prices. The catalogue's table of these is indexed by content type; item 0 of each is owned
// from the start.
#pragma once

#include "config/content_refs.h"
#include "config/currency_asset.h"
#include "config/unlockable_content.h"
#include "config/unlockable_content_types.h"

#include <cstdint>
#include <vector>

namespace Tolvek {

struct UnlockableContentInfo {
  UnlockableContentType unlockableContentType = UnlockableContentType::CHARACTER_SKIN;
  UnlockableContentInstantiationType unlockableContentInstantiationType =
      UnlockableContentInstantiationType::ON_CHARACTER;
  ContentPath tabIcon{};
  std::vector<UnlockableContentRef> unlockableContentArray{};  // display order
  CurrencyAssetRef priceCurrency{};                            // currency of the random purchase
  int32_t firstBuyPrice = 0;    // while the player owns fewer than 2 items of the type
  int32_t classicBuyPrice = 0;  // from then on
};

}  // namespace Tolvek
