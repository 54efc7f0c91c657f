// The one dispatcher of analytics events: each event goes to the engine analytics service, then to
// the mobile analytics SDK, synchronously, without filtering or retrying. Main thread only.
// Back ends are connected by the application manager at boot; while none is connected, events
// are dropped.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <string>

namespace engine {
class EngineAnalyticsService;
class MobileAnalyticsSdk;
}  // namespace engine

namespace Tolvek {

using engine::AnalyticsProperties;
using engine::AnalyticsValue;

// Sent by the purchase layer when a purchase request ends: "product_id", "result" ("success" or
// "fail"; a cancelled purchase is a failure), sent at once.
inline constexpr const char* kPurchaseEventName = "purchase";

class AnalyticsManager {
 public:
  static void Connect(engine::EngineAnalyticsService* engineService, engine::MobileAnalyticsSdk* mobileSdk);
  static void Disconnect() { Connect(nullptr, nullptr); }

  // A name-only event.
  static void SendEvent(const std::string& _eventName);
  // With properties; `_forceSending` asks the mobile SDK to send its buffer after the report.
  static void SendEvent(const std::string& _eventName, const AnalyticsProperties& _properties, bool _forceSending);
};

}  // namespace Tolvek
