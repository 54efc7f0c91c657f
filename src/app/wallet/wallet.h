// The player's wallet: balances of the currencies, keyed by currency name (the name of the
// currency's catalogue asset), stored in the saved record's `currencyDictionary`. Every change
// goes through Add, Remove or Set, which give the requested feedback (sound, light haptic), mark
// the player data as changed, ask for it to be saved at the end of the frame, and raise the application manager's `onCurrencyChange` (and, for a
// gain, `onCurrencyAdded`) after the balance has changed.
//
// Reading a balance is `GameDatas::GetCurrencyValue(name)`. Needs a live application manager.
// Main thread only.
#pragma once

#include "config/currency.h"
#include "config/feedback_flags.h"

#include <cstdint>
#include <string>

namespace Tolvek {

class Wallet {
 public:
  // With the configured `gainCurrencyDefaultFeedback`.
  static void AddCurrency(const std::string& name, uint64_t value);
  // A value of 0 changes nothing and raises nothing. A gain past the largest balance stops there.
  static void AddCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);
  // With the configured `loseCurrencyDefaultFeedback`.
  static void RemoveCurrency(const std::string& name, uint64_t value);
  // Callers check affordability first; a removal larger than the balance is refused with an error
  // (nothing changes, nothing is raised) rather than wrapping the balance around.
  static void RemoveCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);
  // Also with 0; raises only onCurrencyChange.
  static void SetCurrency(const std::string& name, uint64_t value, FeedbackFlags feedbackFlags);
};

}  // namespace Tolvek
