// Floating-point std::to_chars and std::from_chars for the browser build, whose C++ library
// (emscripten 3.1.6) has only the integer ones. Included ahead of every file of the web build
// (cmake/WebPlatform.cmake). The output is the standard's: the shortest digits that read back to
// the same value (taken from fmt, which computes them the same way), written in plain form as the
// shorter of fixed and scientific notation (fixed on a tie), or in fixed notation when asked.
// tests/web/charconv_floats_test.cpp holds them to the desktop library's output.
#pragma once

#if defined(__cplusplus)

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace td_web_charconv {

struct Shortest {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros, at least one digit
  int exponent = 0;    // value = 0.digits × 10^exponent
  bool special = false;
  std::string text;    // "inf", "nan" (with sign) when special
};

template <class T>
Shortest Decompose(T value) {
  Shortest out;
  const std::string text = fmt::format("{}", value);
  if (text.find_first_of("in") != std::string::npos) {
    out.special = true;
    out.text = text;
    return out;
  }
  size_t i = 0;
  if (text[0] == '-') {
    out.negative = true;
    i = 1;
  }
  int pointAt = -1;
  int exponent10 = 0;
  std::string digits;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      pointAt = static_cast<int>(digits.size());
    } else if (c == 'e') {
      exponent10 = std::atoi(text.c_str() + i + 1);
      break;
    } else {
      digits += c;
    }
  }
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  size_t lead = 0;
  while (lead + 1 < digits.size() && digits[lead] == '0') ++lead;
  int exponent = pointAt - static_cast<int>(lead) + exponent10;
  digits.erase(0, lead);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") exponent = 1;
  out.digits = digits;
  out.exponent = exponent;
  return out;
}

inline std::string Fixed(const Shortest& s) {
  std::string out = s.negative ? "-" : "";
  const int count = static_cast<int>(s.digits.size());
  if (s.exponent <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-s.exponent), '0');
    out += s.digits;
  } else if (s.exponent >= count) {
    out += s.digits;
    out.append(static_cast<size_t>(s.exponent - count), '0');
  } else {
    out += s.digits.substr(0, static_cast<size_t>(s.exponent));
    out += '.';
    out += s.digits.substr(static_cast<size_t>(s.exponent));
  }
  return out;
}

inline std::string Scientific(const Shortest& s) {
  std::string out = s.negative ? "-" : "";
  out += s.digits[0];
  if (s.digits.size() > 1) {
    out += '.';
    out += s.digits.substr(1);
  }
  const int e = s.digits == "0" ? 0 : s.exponent - 1;
  out += e < 0 ? "e-" : "e+";
  const int magnitude = e < 0 ? -e : e;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, bool fixedOnly) {
  const Shortest s = Decompose(value);
  if (s.special) return Put(first, last, s.text);
  // Past the shortest digits a whole number is written with its exact digits, as the standard
  // does (1e23 is "99999999999999991611392" in fixed notation).
  const std::string fixed =
      s.exponent > static_cast<int>(s.digits.size()) ? fmt::format("{:.0f}", value) : Fixed(s);
  if (fixedOnly) return Put(first, last, fixed);
  const std::string scientific = Scientific(s);
  return Put(first, last, scientific.size() < fixed.size() ? scientific : fixed);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  // No leading blanks or '+', as the standard reads them.
  if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.' ||
                         *first == 'i' || *first == 'I' || *first == 'n' || *first == 'N')) {
    return {first, std::errc::invalid_argument};
  }
  if (*first == '-' && (last - first < 2 || first[1] == '+' || first[1] == ' ')) return {first, std::errc::invalid_argument};
  const std::string text(first, last);
  if (text.find_first_of("xX") != std::string::npos) {
    const size_t x = text.find_first_of("xX");
    // A hexadecimal prefix is not part of the general format: read the "0" before it only.
    if (x > 0 && text[x - 1] == '0') {
      value = 0;
      return {first + x, std::errc()};
    }
  }
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {stop, std::errc()};
}

}  // namespace td_web_charconv

// The desktop's library has these; its tests compare the two.
#if defined(__EMSCRIPTEN__)
namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
  return td_web_charconv::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return td_web_charconv::ToChars(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  return td_web_charconv::ToChars(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return td_web_charconv::ToChars(first, last, value, format == chars_format::fixed);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return td_web_charconv::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return td_web_charconv::FromChars(first, last, value);
}

}  // namespace std
#endif

#endif
