/*
 * Builds both back ends on files in one folder and hands their addresses to AnalyticsManager, so
 * the connection must end before they do.
 */
#include "services/analytics/desktop_analytics.h"

#include "services/analytics/analytics_manager.h"

namespace Tolvek {

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& folder, std::function<double()> clock)
    : m_engineService((folder / kAnalyticsDatabaseName).string(), clock),
      m_mobileSdk((folder / kAnalyticsEventsFileName).string(), clock) {
  AnalyticsManager::Connect(&m_engineService, &m_mobileSdk);
}

DesktopAnalytics::~DesktopAnalytics() {
  // Comes first because the manager was given pointers to members that are destroyed right after
  // this body.
  AnalyticsManager::Disconnect();
  Flush();
}

void DesktopAnalytics::EndFrame() { m_engineService.CommitBatch(); }

void DesktopAnalytics::Flush() {
  m_engineService.CommitBatch();
  m_mobileSdk.SendBufferedEvents();
}

}  // namespace Tolvek
