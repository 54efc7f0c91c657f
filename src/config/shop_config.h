// Shop categories record. Authored in the original data set but read by nothing in the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

struct ShopInfos {
  std::string category{};
};

struct ShopConfig {
  int32_t categoryCount = 0;
  std::vector<ShopInfos> shopInfos{};
};

}  // namespace Tolvek
