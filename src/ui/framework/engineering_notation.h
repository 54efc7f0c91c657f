// Large numbers for the interface: three significant digits with a thousands suffix ("1.23K",
// "45.6M"), used by every counter (currency bar, push buttons). Digits are cut, never rounded,
// so a balance never reads higher than it is. The game has one number format (a "." decimal
// separator, no group separators), the invariant culture's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Tolvek {

class MathHelper {
 public:
  // "" for up to three digits, then one suffix per thousand up to 10^39 and more.
  static constexpr std::array<const char*, 14> EndLetters = {"",   "K",  "M",  "B",  "T",  "Qa", "Qi",
                                                             "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};

  // `value` with at most `significantNumbers` leading digits, of which at most `decimalCount`
  // after the point, and the suffix of its thousands group: 999 -> "999", 1999 -> "1.99K",
  // 1234567 -> "1.23M". A minus sign takes the place of one leading digit (-1234 -> "-1.2K").
  static std::string ConvertToEngineeringNotation(int64_t value, int significantNumbers = 3, int decimalCount = 3);
};

}  // namespace Tolvek
