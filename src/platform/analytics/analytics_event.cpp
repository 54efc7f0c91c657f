/*
 * Turns an ordered list of typed properties into one JSON object held in a string. Keys and string
 * values pass through AppendJsonString, which copies valid UTF-8 unchanged and escapes or replaces
 * the rest, so damaged input still gives parsable text. No state is kept between calls, and
 * duplicate keys are written as often as they occur.
 */
#include "platform/analytics/analytics_event.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Length of the valid UTF-8 sequence at `at`, or 0.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The lead byte's high bits give the length: 0xe2 is 1110 0010, so 3. A stray continuation byte
  // such as 0x80 matches no pattern and gives 0.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and values above U+10FFFF.
  if (length == 2 && lead < 0xc2) return 0;
  if (length == 3 && ((lead == 0xe0 && byte(at + 1) < 0xa0) || (lead == 0xed && byte(at + 1) >= 0xa0))) return 0;
  if (length == 4 && ((lead == 0xf0 && byte(at + 1) < 0x90) || lead > 0xf4 || (lead == 0xf4 && byte(at + 1) >= 0x90))) {
    return 0;
  }
  return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      const size_t length = Utf8Length(text, i);
      if (length == 0) {
        out += "\xef\xbf\xbd";
        // Skips one byte only, so a valid character right after the bad byte is still found.
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (u < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          // The value is below 0x20 here, so two hex digits after the fixed 00 are enough: 0x1b
          // gives 1 and b.
          out += hex[u >> 4];
          out += hex[u & 0xf];
        } else {
          out += c;
        }
    }
    ++i;
  }
  out += '"';
}

std::string PropertiesToJson(const AnalyticsProperties& properties) {
  std::string out;
  out.reserve(32 + properties.size() * 24);
  out += '{';
  char number[32];
  for (size_t i = 0; i < properties.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, properties[i].first);
    out += ':';
    const AnalyticsValue& value = properties[i].second;
    if (const auto* text = std::get_if<std::string>(&value)) {
      AppendJsonString(out, *text);
    } else if (const auto* whole = std::get_if<int>(&value)) {
      // to_chars writes no terminator, so the end pointer it returns bounds the append.
      out.append(number, std::to_chars(number, number + sizeof number, *whole).ptr);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
      out += *flag ? "true" : "false";
    } else {
      const float real = std::get<float>(value);
      if (!std::isfinite(real)) {
        out += "null";
      } else {
        out.append(number, std::to_chars(number, number + sizeof number, real).ptr);
      }
    }
  }
  out += '}';
  return out;
}

}  // namespace engine
