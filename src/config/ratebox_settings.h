// Timing of the rating prompt, handed to the prompt when the main scene starts.
#pragma once

#include <cstdint>

namespace Tolvek {

struct RateBoxSettings {
  bool useRatebox = false;
  int32_t delayFirstShow = 0;       // minutes after installation
  int32_t delayAfterLaunch = 0;     // minutes after launch
  int32_t minEventCount = 0;        // custom events needed
  int32_t intervalBetweenShow = 0;  // hours before a postponed prompt returns
};

}  // namespace Tolvek
