// The browser build's floating-point to_chars/from_chars stand-ins must write and read exactly
// what the desktop's standard library does: save files, analytics lines and counters written in
// the browser are compared with the desktop's byte for byte.
#include "platform/web/charconv_floats.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
std::string Standard(T value, bool fixed) {
  char buffer[400];
  auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                      : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <class T>
std::string StandIn(T value, bool fixed) {
  // Fixed notation sets the size: the largest double takes 309 digits, and 5e-324 takes 326
  // characters (the "0." and 324 decimals).
  char buffer[400];
  auto result = td_web_charconv::ToChars(buffer, buffer + sizeof buffer, value, fixed);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer, result.ptr);
}

const std::vector<double> kDoubles = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1.0 / 3.0, 100.0, 1e10, 1e15, 1e16, 1e17,
                                      123456789012345680.0, 1e21, 1e22, 1e-4, 1e-5, 1.5e-7, 2.5e300, 5e-324,
                                      1.7976931348623157e308, 1e23, 3.14159, 42.125, 1234.5, 1e7, 12345678.0, 0.001};
const std::vector<float> kFloats = {0.0f, 1.0f, -2.5f, 0.1f, 1.0f / 3.0f, 1e10f, 3.4028235e38f, 1.4e-45f, 16777216.0f,
                                    1e-5f, 123.456f, 9.81f, 60.0f, 0.016666668f, 1e7f, 12345678.0f};

TEST(CharconvStandIn, WritesWhatTheStandardLibraryWrites) {
  for (double value : kDoubles) {
    EXPECT_EQ(StandIn(value, false), Standard(value, false)) << value;
    // Negation also swaps the two zeros of the table, so the sign of -0.0 is compared both ways.
    EXPECT_EQ(StandIn(-value, false), Standard(-value, false)) << -value;
    EXPECT_EQ(StandIn(value, true), Standard(value, true)) << value;
  }
  for (float value : kFloats) {
    EXPECT_EQ(StandIn(value, false), Standard(value, false)) << value;
    EXPECT_EQ(StandIn(value, true), Standard(value, true)) << value;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-30.0, 30.0);
  for (int i = 0; i < 20000; ++i) {
    // Drawing the exponent, not the value, spreads the numbers evenly over magnitudes from 1e-30
    // to 1e30; odd turns are positive and even ones negative.
    const double value = std::pow(10.0, exponent(random)) * (i % 2 ? 1.0 : -1.0);
    // ASSERT ends the test at the first difference, where EXPECT could print thousands.
    ASSERT_EQ(StandIn(value, false), Standard(value, false)) << value;
    // Magnitudes up to 1e30 stay within float's range, so the cast cannot overflow; it only
    // rounds.
    const float single = static_cast<float>(value);
    ASSERT_EQ(StandIn(single, false), Standard(single, false)) << single;
  }
}

TEST(CharconvStandIn, InfinityAndNanAreWrittenAsTheStandardDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(StandIn(inf, false), Standard(inf, false));
  EXPECT_EQ(StandIn(-inf, false), Standard(-inf, false));
  EXPECT_EQ(StandIn(std::numeric_limits<double>::quiet_NaN(), false), "nan");
}

TEST(CharconvStandIn, ATooSmallBufferIsReported) {
  char buffer[3];
  // "1234.5" needs six characters and the buffer holds three.
  const auto result = td_web_charconv::ToChars(buffer, buffer + sizeof buffer, 1234.5, false);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(CharconvStandIn, ReadsWhatTheStandardLibraryReads) {
  struct Case {
    std::string text;
    bool ok;
    size_t consumed;  // when ok
  };
  // Parsing stops at the longest valid prefix: "1e" reads 1 and leaves the e, because no exponent
  // digits follow, and "0x10" reads only the 0. A leading plus or space is refused.
  const std::vector<Case> cases = {
      {"0", true, 1},        {"1.5", true, 3},        {"-2.25e3", true, 7}, {"1e-5", true, 4},  {".5", true, 2},
      {"12abc", true, 2},    {"3.0,", true, 3},       {"+1", false, 0},     {" 1", false, 0}, {"", false, 0},
      {"abc", false, 0},     {"-", false, 0},         {"0x10", true, 1},    {"inf", true, 3}, {"1e", true, 1},
  };
  for (const Case& c : cases) {
    double standard = -7.0, standIn = -7.0;
    const char* first = c.text.data();
    const char* last = first + c.text.size();
    const auto a = std::from_chars(first, last, standard);
    const auto b = td_web_charconv::FromChars(first, last, standIn);
    EXPECT_EQ(a.ec == std::errc(), c.ok) << c.text;
    EXPECT_EQ(b.ec == std::errc(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(b.ptr - first, a.ptr - first) << c.text;
      EXPECT_EQ(static_cast<size_t>(b.ptr - first), c.consumed) << c.text;
      EXPECT_EQ(standIn, standard) << c.text;
    }
  }
}

}  // namespace
