// The class-wide currency events a level listens to, raised by the bonus characters (a coin
// flight arrived, with its amount) and by the soft-currency collectibles (one pickup). They live
// here so that the level does not depend on those classes; `BonusCharacter::onCurrencyArrived`
// and `CollectibleSoftCurrency::onSoftCurrencyCollected` are these same events.
#pragma once

#include "platform/events/event.h"

#include <cstdint>

namespace Tolvek {

struct LevelCurrencyEvents {
  static inline engine::Event<uint64_t> onCurrencyArrived;
  static inline engine::Event<> onSoftCurrencyCollected;
};

}  // namespace Tolvek
