// Enumerations of the unlockable cosmetic content (skins, haircuts, accessories), 32-bit.
#pragma once

#include <cstdint>

namespace Tolvek {

// The values index the catalogue's table of content types: the HAIRCUT record has to stand at
// position 1.
enum class UnlockableContentType : int32_t {
  CHARACTER_SKIN = 0,
  HAIRCUT = 1,
  ACCESSORIES = 2,
};

enum class UnlockableContentInstantiationType : int32_t {
  ON_CHARACTER = 0,
  FREE_ITEM = 1,
  FX = 2,
};

enum class ClaimType : int32_t {
  Shop = 0,
  RV = 1,
  Tournament = 2,
  Mission = 3,
  Premium = 4,
  VIP = 5,
  Weekly = 6,
  WinPanel = 7,
  // Equals the number of kinds, since they run from 0 to 7; a kind added at 8 moves it to 9.
  COUNT = 8,
};

enum class Rarity : int32_t {
  Common = 0,
  Rare = 1,
  Epic = 2,
  Legendary = 3,
};

enum class UnlockFromCity : int32_t {
  Brokelin = 0,
  NewVork = 1,
  LasVagos = 2,
  MiamiVicity = 3,
};

}  // namespace Tolvek
