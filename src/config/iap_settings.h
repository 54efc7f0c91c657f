// In-app purchase table of the configuration: the purchase kinds and their store product ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

enum class IAPType : int32_t {
  NOADS = 0,
  COUNT = 1,  // the number of kinds
};

struct IAPSettings {
  std::vector<IAPType> iapTypeArray{};     // offered kinds, in tab order
  std::vector<std::string> iapIdArray{};   // entry k belongs to IAPType value k
  float delayBeforeRandomIAPPopup = 600.0f;
  float additionalDelayBeforeRandomIAPPopup = 120.0f;
};

}  // namespace Tolvek
