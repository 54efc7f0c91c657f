/*
 * Shortens an integer by cutting its decimal text, not by dividing, so dropped digits cannot round
 * the rest up.
 */
#include "ui/framework/engineering_notation.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace Tolvek {

std::string MathHelper::ConvertToEngineeringNotation(int64_t value, int significantNumbers, int decimalCount) {
  const std::string digits = std::to_string(value);
  const bool negative = value < 0;
  const int n = static_cast<int>(digits.size()) - (negative ? 1 : 0);
  if (n <= significantNumbers) return digits;

  // The digits before the point: one to three. For 1234567, n is 7 and lead is 1, so two more
  // digits give "1.23" and group (7 - 1) / 3 = 2 gives "M".
  int lead = n % 3 == 0 ? 3 : n % 3;
  if (negative) ++lead;
  std::string cut = digits.substr(0, static_cast<size_t>(lead));
  const int rest = significantNumbers - lead;
  if (rest >= 1) {
    const int taken = std::min(rest, std::max(decimalCount, 0));
    cut += '.';
    cut += digits.substr(static_cast<size_t>(lead), static_cast<size_t>(taken));
  }
  // Through a 32-bit float and back, so that trailing zeros and a bare point vanish ("2.50" ->
  // "2.5", "1." -> "1").
  float parsed = 0.0f;
  std::from_chars(cut.data(), cut.data() + cut.size(), parsed);
  char buffer[48];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), parsed, std::chars_format::fixed);
  std::string number(buffer, written.ptr);
  const size_t group = static_cast<size_t>((n - 1) / 3);
  return number + (group < EndLetters.size() ? EndLetters[group] : EndLetters.back());
}

}  // namespace Tolvek
