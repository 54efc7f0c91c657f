// One currency of the catalogue. Its asset `name` is the currency's name: the key of the wallet
// and of the saved balances. Shared by reference (the catalogue lists, the main-currency setting
// and the content prices all point at the same asset); immutable once loaded.
#pragma once

#include "config/content_refs.h"
#include "config/sound_info.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace Tolvek {

struct CurrencyAsset {
  std::string name{};         // asset name = currency name, e.g. "Coin"
  SoundInfo soundToPlay{};    // played by a gain with the sound flag
  ContentPath sprite{};       // icon
  ContentPath outlineSprite{};
  glm::vec4 currencyColor{0.0f};
  bool animationUseStackModel = false;
  bool stackable = false;
  TemplateName stackPrefab{};  // currency model template
  bool stackPrefabIs2DItem = false;
};

using CurrencyAssetRef = std::shared_ptr<const CurrencyAsset>;

}  // namespace Tolvek
