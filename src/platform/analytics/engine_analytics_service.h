// The engine's analytics service on desktop: every custom event becomes one row of the SQLite
// database "analytics.db" in the data folder (time, name, properties as JSON).
// A database that cannot be opened or written logs an error and drops events; the game goes on.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class EngineAnalyticsService {
 public:
  // `clock` gives UTC seconds for the time column (replaceable in tests).
  EngineAnalyticsService(std::string databasePath, std::function<double()> clock);
  ~EngineAnalyticsService();
  EngineAnalyticsService(const EngineAnalyticsService&) = delete;
  EngineAnalyticsService& operator=(const EngineAnalyticsService&) = delete;

  bool isOpen() const { return m_db != nullptr; }
  void CustomEvent(const AnalyticsEvent& event);

  struct Row {
    double time;
    std::string name;
    std::string propertiesJson;
  };
  // All rows in insertion order (support and tests).
  std::vector<Row> ReadAll() const;

 private:
  std::string m_path;
  std::function<double()> m_clock;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_insert = nullptr;
};

}  // namespace engine
