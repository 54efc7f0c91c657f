// The desktop analytics back ends, kept in the data folder and connected to AnalyticsManager for
// as long as this object lives: the engine service's SQLite store "analytics.db" and the mobile
// SDK's "analytics_events.jsonl". The owner calls EndFrame once a frame (one transaction for all
// of the frame's events) and Flush when the application goes to the background or quits.
#pragma once

#include "platform/analytics/engine_analytics_service.h"
#include "platform/analytics/mobile_analytics_sdk.h"

#include <filesystem>
#include <functional>

namespace Tolvek {

inline constexpr const char* kAnalyticsDatabaseName = "analytics.db";
inline constexpr const char* kAnalyticsEventsFileName = "analytics_events.jsonl";

class DesktopAnalytics {
 public:
  // `clock` gives UTC seconds for the events' time.
  DesktopAnalytics(const std::filesystem::path& folder, std::function<double()> clock);
  ~DesktopAnalytics();  // disconnects, then commits and writes what is buffered
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  // Commits the rows of the frame.
  void EndFrame();
  // Commits and appends the buffered reports.
  void Flush();

  engine::EngineAnalyticsService& engineService() { return m_engineService; }
  engine::MobileAnalyticsSdk& mobileSdk() { return m_mobileSdk; }

 private:
  engine::EngineAnalyticsService m_engineService;
  engine::MobileAnalyticsSdk m_mobileSdk;
};

}  // namespace Tolvek
