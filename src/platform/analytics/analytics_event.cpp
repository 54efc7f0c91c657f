#include "platform/analytics/analytics_event.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string PropertiesToJson(const AnalyticsProperties& properties) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : properties) {
    std::visit([&](const auto& item) { object[key] = item; }, value);
  }
  return object.dump();
}

}  // namespace engine
