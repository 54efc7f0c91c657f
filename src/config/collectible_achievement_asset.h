// A collectible achievement of the catalogue (one per city collectible). No game rule reads it
// beyond the catalogue's dictionary.
#pragma once

#include "config/content_refs.h"

#include <cstdint>
#include <string>

namespace Tolvek {

enum class CollectibleType : int32_t {
  BROKELYN = 0,
  NEVYORK = 1,
  LASVEGAS = 2,
  MIAMI = 3,
};

struct CollectibleIcon {
  ContentPath sprite{};
  ContentPath outline{};
};

struct CollectibleAchievementAsset {
  CollectibleType type = CollectibleType::BROKELYN;
  TemplateName collectible{};
  CollectibleIcon Icon{};
  std::string description{};
};

}  // namespace Tolvek
