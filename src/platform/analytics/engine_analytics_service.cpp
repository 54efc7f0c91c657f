/*
 * Stores analytics events as rows of an SQLite table and reads them back. The constructor opens
 * the database and prepares one INSERT that later events reuse; if either step fails, both handles
 * are null and events are ignored. The first event after a commit starts a transaction, which
 * stays open until CommitBatch or the destructor ends it. ReadAll uses the live connection, while
 * ReadStore opens its own read-only one and reports what went wrong.
 */
#include "platform/analytics/engine_analytics_service.h"

#include "platform/log/log.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// SQLite allocates the message, so it is copied into `error` before being freed. `error` may be
// null when the caller has no use for the text.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok && error) *error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return ok;
}

// The column pointer lasts only until the next step or finalize, so the text is copied. An SQL
// NULL becomes an empty string.
std::string Text(sqlite3_stmt* query, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
  return text ? std::string(text) : std::string();
}

}  // namespace

EngineAnalyticsService::EngineAnalyticsService(std::string databasePath, std::function<double()> clock)
    : m_path(std::move(databasePath)), m_clock(std::move(clock)) {
  if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
    log::Error("{}: cannot open the analytics database: {}", m_path, m_db ? sqlite3_errmsg(m_db) : "out of memory");
    // A failed open can still hand back a handle, which has to be closed like any other.
    sqlite3_close(m_db);
    m_db = nullptr;
    return;
  }
  // WAL with NORMAL sync: a commit survives the game crashing and never waits for the disk
  // (only checkpoints do), so a frame's commit stays cheap.
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS events ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, name TEXT NOT NULL, properties TEXT NOT NULL);";
  std::string error;
  // The INSERT can be prepared only once the schema has run, because it needs the events table.
  if (!Exec(m_db, schema, &error) ||
      sqlite3_prepare_v2(m_db, "INSERT INTO events (time, name, properties) VALUES (?, ?, ?);", -1, &m_insert,
                         nullptr) != SQLITE_OK) {
    log::Error("{}: cannot prepare the analytics database: {}", m_path, error.empty() ? sqlite3_errmsg(m_db) : error);
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
  }
}

EngineAnalyticsService::~EngineAnalyticsService() {
  // Order matters: the open batch is committed, then the statement is finalized, since
  // sqlite3_close refuses a connection that still has prepared statements. After a failed open
  // these calls do nothing.
  CommitBatch();
  sqlite3_finalize(m_insert);
  sqlite3_close(m_db);
}

void EngineAnalyticsService::CustomEvent(const AnalyticsEvent& event) {
  if (m_insert) CustomEvent(event, PropertiesToJson(event.properties));
}

void EngineAnalyticsService::CustomEvent(const AnalyticsEvent& event, std::string_view json) {
  if (!m_insert) return;
  if (!m_inBatch) {
    std::string error;
    if (!Exec(m_db, "BEGIN;", &error)) {
      log::Error("{}: analytics event '{}' was dropped: {}", m_path, event.name, error);
      return;
    }
    m_inBatch = true;
  }
  // Bound parameters: event names and values never become SQL.
  sqlite3_bind_double(m_insert, 1, m_clock ? m_clock() : 0.0);
  sqlite3_bind_text(m_insert, 2, event.name.c_str(), static_cast<int>(event.name.size()), SQLITE_TRANSIENT);
  // SQLITE_TRANSIENT makes SQLite take its own copy. The length is passed because a string_view
  // need not end in a null character.
  sqlite3_bind_text(m_insert, 3, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(m_insert) != SQLITE_DONE) {
    log::Error("{}: analytics event '{}' was dropped: {}", m_path, event.name, sqlite3_errmsg(m_db));
  }
  // The statement must be reset before it can be bound again, so this also runs after a failed
  // step.
  sqlite3_reset(m_insert);
  sqlite3_clear_bindings(m_insert);
}

bool EngineAnalyticsService::CommitBatch() {
  if (!m_inBatch) return true;
  // Cleared whatever COMMIT returns, so the next event begins a new transaction. A failed COMMIT
  // can leave the old one open, and without the ROLLBACK below that BEGIN would fail.
  m_inBatch = false;
  std::string error;
  if (Exec(m_db, "COMMIT;", &error)) return true;
  log::Error("{}: a frame of analytics events was dropped: {}", m_path, error);
  Exec(m_db, "ROLLBACK;", nullptr);
  return false;
}

// Rows of a batch not yet committed are included, because the query runs on the connection that
// inserted them.
std::vector<EngineAnalyticsService::Row> EngineAnalyticsService::ReadAll() const {
  std::vector<Row> rows;
  if (!m_db) return rows;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT time, name, properties FROM events ORDER BY id;", -1, &query, nullptr) !=
      SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(query) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_double(query, 0), Text(query, 1), Text(query, 2)});
  }
  sqlite3_finalize(query);
  return rows;
}

EngineAnalyticsService::Contents EngineAnalyticsService::ReadStore(const std::string& databasePath) {
  Contents contents;
  std::error_code code;
  const auto status = std::filesystem::status(databasePath, code);
  if (!std::filesystem::exists(status)) {
    contents.error = databasePath + ": no analytics store (the game has recorded no events in this data folder)";
    return contents;
  }
  if (!std::filesystem::is_regular_file(status)) {
    contents.error = databasePath + ": not an analytics store: not a regular file";
    return contents;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    contents.error = databasePath + ": cannot open the analytics store: " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return contents;
  }
  sqlite3_stmt* query = nullptr;
  // Opening does not read the contents yet, so a file that is no database, or has no events table,
  // is first noticed here.
  if (sqlite3_prepare_v2(db, "SELECT time, name, properties FROM events ORDER BY id;", -1, &query, nullptr) !=
      SQLITE_OK) {
    contents.error = databasePath + ": not an analytics store: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return contents;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query)) == SQLITE_ROW) {
    contents.rows.push_back({sqlite3_column_double(query, 0), Text(query, 1), Text(query, 2)});
  }
  // Only SQLITE_DONE means the end was reached. After a read error the rows so far are counted for
  // the message and then dropped, so a caller gets the full list or an error, not a part.
  if (step != SQLITE_DONE) {
    contents.error = databasePath + ": the analytics store cannot be read after row " +
                     std::to_string(contents.rows.size()) + ": " + sqlite3_errmsg(db);
    contents.rows.clear();
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return contents;
}

}  // namespace engine
