/*
 * Pins the text that ConvertToEngineeringNotation makes from whole numbers: digits are cut, never
 * rounded, and a suffix stands for the power of a thousand. The tables cover the steps between
 * suffixes, negative values and both ends of the 64-bit range.
 */
#include "ui/framework/engineering_notation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace metatest {
namespace {

using Tolvek::MathHelper;

// The minimum is the hardest row: its magnitude, 9223372036854775808, is one more than int64_t can
// hold, so it can't simply be negated.
TEST(EngineeringNotation, CutsToThreeSignificantDigitsWithTheThousandsSuffix) {
  struct Case {
    int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},                  // three digits are shown whole
      {1000, "1K"},                  // trailing zeros vanish with the float round trip
      {1234, "1.23K"},
      {1999, "1.99K"},               // cut, not rounded up to 2K
      {2500, "2.5K"},
      {12345, "12.3K"},
      {99999, "99.9K"},
      {100000, "100K"},
      {123456, "123K"},
      {999999, "999K"},              // never reads as 1M before it is
      {1000000, "1M"},
      {1234567, "1.23M"},
      {1000000000, "1B"},
      {1000000000000, "1T"},
      {1000000000000000, "1Qa"},
      {1000000000000000000, "1Qi"},
      {std::numeric_limits<int64_t>::max(), "9.22Qi"},  // 9223372036854775807
      {-7, "-7"},
      {-999, "-999"},
      {-1000, "-1K"},
      {-1234, "-1.2K"},              // the sign takes one of the three places
      {-12345, "-12K"},
      {-123456, "-123K"},
      {-1234567, "-1.2M"},
      {std::numeric_limits<int64_t>::min(), "-9.2Qi"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(row.value, 3, 3), row.expected);
  }
}

// The smaller limit wins. Five digits would allow 1.2345M, but three decimals cut it to 1.234M and
// two to 1.23M.
TEST(EngineeringNotation, TakesTheDigitAndDecimalCountsItIsGiven) {
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234567, 5, 3), "1.234M") << "decimals capped at 3";
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234567, 5, 2), "1.23M");
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(1234567, 3, 0), "1M");
  EXPECT_EQ(MathHelper::ConvertToEngineeringNotation(123456, 6, 3), "123456") << "short enough: whole";
}

TEST(EngineeringNotation, TheSuffixTableEndsAtDu) {
  // Asserted first, because index 13 below is valid only with 14 entries. The index is the power
  // of a thousand: T is 1000 to the fourth, so it sits at 4.
  ASSERT_EQ(MathHelper::EndLetters.size(), 14u);
  EXPECT_STREQ(MathHelper::EndLetters[4], "T");
  EXPECT_STREQ(MathHelper::EndLetters[13], "Du");
}

}  // namespace
}  // namespace metatest
