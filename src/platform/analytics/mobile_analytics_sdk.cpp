#include "platform/analytics/mobile_analytics_sdk.h"

#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace engine {

MobileAnalyticsSdk::MobileAnalyticsSdk(std::string filePath, std::function<double()> clock, size_t bufferLimit)
    : m_path(std::move(filePath)), m_clock(std::move(clock)), m_bufferLimit(bufferLimit) {}

MobileAnalyticsSdk::~MobileAnalyticsSdk() { SendBufferedEvents(); }

void MobileAnalyticsSdk::ReportEvent(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["time"] = m_clock ? m_clock() : 0.0;
  line["name"] = event.name;
  auto& properties = line["properties"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.properties) {
    std::visit([&](const auto& item) { properties[key] = item; }, value);
  }
  m_buffer.push_back(line.dump());
  if (m_buffer.size() >= m_bufferLimit) SendBufferedEvents();
}

bool MobileAnalyticsSdk::SendBufferedEvents() {
  if (m_buffer.empty()) return true;
  std::FILE* file = std::fopen(m_path.c_str(), "ab");
  if (!file) {
    log::Warning("{}: analytics reports kept for later, the file cannot be opened", m_path);
    return false;
  }
  std::string text;
  for (const auto& line : m_buffer) {
    text += line;
    text += '\n';
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    log::Warning("{}: analytics reports kept for later, the write failed", m_path);
    return false;
  }
  m_buffer.clear();
  return true;
}

}  // namespace engine
