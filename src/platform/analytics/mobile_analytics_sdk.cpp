/*
 * Formats each event as one JSON line, gathers the lines in memory and appends them to a file.
 * ReportEvent sends by itself once the buffer reaches its limit; otherwise the lines wait for
 * SendBufferedEvents or the destructor. A failed send keeps the buffer, so the next one tries the
 * same lines again in order.
 */
#include "platform/analytics/mobile_analytics_sdk.h"

#include "platform/log/log.h"


#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

MobileAnalyticsSdk::MobileAnalyticsSdk(std::string filePath, std::function<double()> clock, size_t bufferLimit)
    : m_path(std::move(filePath)), m_clock(std::move(clock)), m_bufferLimit(bufferLimit) {}

MobileAnalyticsSdk::~MobileAnalyticsSdk() {
  SendBufferedEvents();
  if (m_file) std::fclose(m_file);
}

void MobileAnalyticsSdk::ReportEvent(const AnalyticsEvent& event) {
  ReportEvent(event, PropertiesToJson(event.properties));
}

void MobileAnalyticsSdk::ReportEvent(const AnalyticsEvent& event, std::string_view propertiesJson) {
  std::string line;
  line.reserve(40 + event.name.size() + propertiesJson.size());
  line += "{\"time\":";
  const double time = m_clock ? m_clock() : 0.0;
  char number[32];
  if (std::isfinite(time)) {
    line.append(number, std::to_chars(number, number + sizeof number, time).ptr);
  } else {
    line += "null";
  }
  line += ",\"name\":";
  AppendJsonString(line, event.name);
  line += ",\"properties\":";
  // Inserted unchanged, so the caller must pass a complete JSON value without line breaks.
  line += propertiesJson;
  line += '}';
  m_buffer.push_back(std::move(line));
  // With a limit of 64 the 64th event triggers the send.
  if (m_buffer.size() >= m_bufferLimit) SendBufferedEvents();
}

bool MobileAnalyticsSdk::SendBufferedEvents() {
  if (m_buffer.empty()) return true;
  if (!m_file) m_file = std::fopen(m_path.c_str(), "ab");
  if (!m_file) {
    log::Warning("{}: analytics reports kept for later, the file cannot be opened", m_path);
    return false;
  }
  std::string text;
  for (const auto& line : m_buffer) {
    text += line;
    text += '\n';
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
  // fwrite may only fill the C library's buffer; a full disk can first show at fflush, so the
  // lines are dropped only after both succeed.
  if (!written || std::fflush(m_file) != 0) {
    // Opened again at the next try (a lost handle, a full disk).
    std::fclose(m_file);
    m_file = nullptr;
    log::Warning("{}: analytics reports kept for later, the write failed", m_path);
    return false;
  }
  m_buffer.clear();
  return true;
}

}  // namespace engine
