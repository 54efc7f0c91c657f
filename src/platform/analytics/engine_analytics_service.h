// The engine's analytics service on desktop: every custom event becomes one row of the SQLite
// database "analytics.db" in the data folder (time, name, properties as JSON).
// Rows are written in batches: the first event after a commit opens a transaction, CommitBatch
// (once a frame, and at destruction) ends it, so a frame's events cost one commit.
// A database that cannot be opened or written logs an error and drops events; the game goes on.
#pragma once

#include "platform/analytics/analytics_event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  // The same, with the properties already as JSON (PropertiesToJson).
  void CustomEvent(const AnalyticsEvent& event, std::string_view propertiesJson);
  // Ends the open batch (if any). False when the commit failed (that batch's rows are lost).
  bool CommitBatch();
  bool inBatch() const { return m_inBatch; }

  struct Row {
    double time;
    std::string name;
    std::string propertiesJson;
  };
  // All rows in insertion order (support and tests).
  std::vector<Row> ReadAll() const;

  // Reads a store without changing it (reports): every row in insertion order, or an error
  // naming the file and the problem (missing, not a database, not an analytics store).
  struct Contents {
    std::vector<Row> rows;
    std::string error;  // empty when read
  };
  static Contents ReadStore(const std::string& databasePath);

 private:
  std::string m_path;
  std::function<double()> m_clock;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_insert = nullptr;
  bool m_inBatch = false;
};

}  // namespace engine
