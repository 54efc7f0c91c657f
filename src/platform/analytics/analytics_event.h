// An analytics event as the back ends receive it: a name and ordered properties of simple types.
// Property order is kept (reports list parameters in the order the game sends them).
#pragma once

#include <string>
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
std::string PropertiesToJson(const AnalyticsProperties& properties);

}  // namespace engine
