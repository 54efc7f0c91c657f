/*
 * Passes each event, with its properties also written as JSON, to whichever of the two connected
 * back ends is present. Connect sets both pointers for the whole program, and the name-only
 * SendEvent goes through the full one.
 */
#include "services/analytics/analytics_manager.h"

#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"

namespace Tolvek {
namespace {
// Null means not connected. The pointers are not owned, so Disconnect must come before a back end
// is destroyed.
engine::EngineAnalyticsService* g_engineService = nullptr;
engine::MobileAnalyticsSdk* g_mobileSdk = nullptr;
}  // namespace

void AnalyticsManager::Connect(engine::EngineAnalyticsService* engineService, engine::MobileAnalyticsSdk* mobileSdk) {
  g_engineService = engineService;
  g_mobileSdk = mobileSdk;
}

void AnalyticsManager::SendEvent(const std::string& _eventName) { SendEvent(_eventName, {}, false); }

void AnalyticsManager::SendEvent(const std::string& _eventName, const AnalyticsProperties& _properties,
                                 bool _forceSending) {
  if (!g_engineService && !g_mobileSdk) return;
  const engine::AnalyticsEvent event{_eventName, _properties};
  // Written once for both back ends.
  const std::string json = engine::PropertiesToJson(_properties);
  if (g_engineService) g_engineService->CustomEvent(event, json);
  if (g_mobileSdk) {
    g_mobileSdk->ReportEvent(event, json);
    if (_forceSending) g_mobileSdk->SendBufferedEvents();
  }
}

}  // namespace Tolvek
