// An analytics event as the back ends receive it: a name and ordered properties of simple types.
// Property order is kept (reports list parameters in the order the game sends them).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, int, bool, float>;
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsProperties properties;
};

// Properties as a compact JSON object, keys in order ({"level_number":1,"level_name":"L1"}).
// Floats in their shortest exact form, NaN and infinities as null; text is escaped as JSON asks,
// bytes that are not UTF-8 become U+FFFD.
std::string PropertiesToJson(const AnalyticsProperties& properties);
// Appends `text` as a JSON string (quotes included).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
