// A currency name and an amount: what a wallet change or a coin flight carries.
#pragma once

#include <cstdint>
#include <string>

namespace Tolvek {

struct Currency {
  std::string type{};
  uint64_t amount = 0;
};

}  // namespace Tolvek
