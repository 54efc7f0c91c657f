#include "platform/analytics/engine_analytics_service.h"

#include "platform/log/log.h"

#include <sqlite3.h>

namespace engine {

EngineAnalyticsService::EngineAnalyticsService(std::string databasePath, std::function<double()> clock)
    : m_path(std::move(databasePath)), m_clock(std::move(clock)) {
  if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
    log::Error("{}: cannot open the analytics database: {}", m_path, m_db ? sqlite3_errmsg(m_db) : "out of memory");
    sqlite3_close(m_db);
    m_db = nullptr;
    return;
  }
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS events ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, name TEXT NOT NULL, properties TEXT NOT NULL);";
  char* error = nullptr;
  if (sqlite3_exec(m_db, schema, nullptr, nullptr, &error) != SQLITE_OK ||
      sqlite3_prepare_v2(m_db, "INSERT INTO events (time, name, properties) VALUES (?, ?, ?);", -1, &m_insert,
                         nullptr) != SQLITE_OK) {
    log::Error("{}: cannot prepare the analytics database: {}", m_path, error ? error : sqlite3_errmsg(m_db));
    sqlite3_free(error);
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
  }
}

EngineAnalyticsService::~EngineAnalyticsService() {
  sqlite3_finalize(m_insert);
  sqlite3_close(m_db);
}

void EngineAnalyticsService::CustomEvent(const AnalyticsEvent& event) {
  if (!m_insert) return;
  const std::string json = PropertiesToJson(event.properties);
  // Bound parameters: event names and values never become SQL.
  sqlite3_bind_double(m_insert, 1, m_clock ? m_clock() : 0.0);
  sqlite3_bind_text(m_insert, 2, event.name.c_str(), static_cast<int>(event.name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(m_insert, 3, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(m_insert) != SQLITE_DONE) {
    log::Error("{}: analytics event '{}' was dropped: {}", m_path, event.name, sqlite3_errmsg(m_db));
  }
  sqlite3_reset(m_insert);
  sqlite3_clear_bindings(m_insert);
}

std::vector<EngineAnalyticsService::Row> EngineAnalyticsService::ReadAll() const {
  std::vector<Row> rows;
  if (!m_db) return rows;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT time, name, properties FROM events ORDER BY id;", -1, &query, nullptr) !=
      SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(query) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_double(query, 0), reinterpret_cast<const char*>(sqlite3_column_text(query, 1)),
                    reinterpret_cast<const char*>(sqlite3_column_text(query, 2))});
  }
  sqlite3_finalize(query);
  return rows;
}

}  // namespace engine
