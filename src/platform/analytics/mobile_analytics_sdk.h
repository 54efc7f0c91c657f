// The mobile analytics SDK on desktop: reports are buffered in memory and appended as JSON lines
// to a file in the data folder when flushed ("forced sending"), when the buffer grows past its
// limit, and at quit. One line per event: {"time":…,"name":…,"properties":{…}}.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MobileAnalyticsSdk {
 public:
  MobileAnalyticsSdk(std::string filePath, std::function<double()> clock, size_t bufferLimit = 64);
  ~MobileAnalyticsSdk();  // flushes
  MobileAnalyticsSdk(const MobileAnalyticsSdk&) = delete;
  MobileAnalyticsSdk& operator=(const MobileAnalyticsSdk&) = delete;

  void ReportEvent(const AnalyticsEvent& event);
  // The same, with the properties already as JSON (PropertiesToJson).
  void ReportEvent(const AnalyticsEvent& event, std::string_view propertiesJson);
  // Sends (appends) every buffered report now; false when the file could not be written (the
  // reports stay buffered for the next try).
  bool SendBufferedEvents();
  size_t bufferedCount() const { return m_buffer.size(); }
  const std::string& filePath() const { return m_path; }

 private:
  std::string m_path;
  std::function<double()> m_clock;
  size_t m_bufferLimit;
  std::vector<std::string> m_buffer;
  std::FILE* m_file = nullptr;  // kept open for appending between sends
};

}  // namespace engine
