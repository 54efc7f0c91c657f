// One cosmetic item of the catalogue. Items are shared by reference between their content-type
// record and the win panel's list, so both see the same `index` and type. `index` and
// `unlockableContentType` are set from the item's place in its content-type record when the
// catalogue is loaded (and the type again at boot).
#pragma once

#include "config/content_refs.h"
#include "config/currency_asset.h"
#include "config/unlockable_content_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tolvek {

struct UnlockableContent {
  std::string name{};  // asset name, how other catalogue entries refer to the item
  std::string displayName{};
  int32_t index = 0;  // position in its content type's array
  UnlockableContentType unlockableContentType = UnlockableContentType::CHARACTER_SKIN;
  Rarity rarity = Rarity::Common;
  ClaimType claimType = ClaimType::Shop;
  UnlockFromCity unlockFromCity = UnlockFromCity::Brokelin;
  int32_t itemRVCountPrice = 0;  // videos needed for an RV item; 0 or less: the first
  uint64_t price = 0;            // not used: prices are per content type
  CurrencyAssetRef priceCurrency{};
  ContentPath icon{};
  TemplateName contentToLoad{};  // what is instantiated to show the item
  ContentPath iconOutline{};
};

using UnlockableContentRef = std::shared_ptr<UnlockableContent>;

}  // namespace Tolvek
