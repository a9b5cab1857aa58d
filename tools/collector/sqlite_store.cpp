#include <sqlite3.h>

#include <mutex>

#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"

namespace Orvane {
namespace {

std::string Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

class SqliteStore final : public CollectorStore {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  ~SqliteStore() override { sqlite3_close(db_); }

  std::int64_t StorePost(const std::string& path, const std::string& receivedAt, const std::string& body) override {
    const std::lock_guard lock(mutex_);
    const bool done = Run("INSERT INTO posts (path, received_at, body) VALUES (?, ?, ?)", {&path, &receivedAt, &body});
    return done ? sqlite3_last_insert_rowid(db_) : 0;
  }

  std::optional<bool> StoreSession(const std::string& key, const std::string& receivedAt,
                                   const std::string& body) override {
    const std::lock_guard lock(mutex_);
    if (!Run("INSERT OR IGNORE INTO sessions (session_key, received_at, body) VALUES (?, ?, ?)",
             {&key, &receivedAt, &body})) {
      return std::nullopt;
    }
    return sqlite3_changes(db_) > 0;
  }

  std::vector<CollectedPost> Posts() override {
    std::vector<CollectedPost> rows;
    Select("SELECT id, path, received_at, body FROM posts ORDER BY id", {}, [&](sqlite3_stmt* statement) {
      rows.push_back({sqlite3_column_int64(statement, 0), Column(statement, 1), Column(statement, 2), Column(statement, 3)});
    });
    return rows;
  }

  std::optional<std::vector<CollectedSession>> Sessions() override {
    std::vector<CollectedSession> rows;
    const bool read = Select("SELECT id, session_key, received_at, body FROM sessions ORDER BY id", {},
                             [&](sqlite3_stmt* statement) {
                               rows.push_back({sqlite3_column_int64(statement, 0), Column(statement, 1),
                                               Column(statement, 2), Column(statement, 3)});
                             });
    if (!read) return std::nullopt;
    return rows;
  }

  std::optional<StoredBytes> Size(const std::string& day) override {
    StoredBytes size;
    // Bytes, not characters: a body's length as text would count each UTF-8 sequence once.
    const auto sum = [&](const char* sql, std::initializer_list<const std::string*> values, std::int64_t& out) {
      return Select(sql, values, [&](sqlite3_stmt* statement) { out += sqlite3_column_int64(statement, 0); });
    };
    const bool read =
        sum("SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM sessions", {}, size.total) &&
        sum("SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM posts", {}, size.total) &&
        sum("SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM sessions WHERE received_at >= ?", {&day},
            size.day) &&
        sum("SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM posts WHERE received_at >= ?", {&day}, size.day);
    if (!read) return std::nullopt;
    return size;
  }

 private:
  // Caller holds mutex_.
  bool Run(const char* sql, std::initializer_list<const std::string*> values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return Failed(statement);
    int index = 1;
    for (const std::string* value : values) Bind(statement, index++, *value);
    if (sqlite3_step(statement) != SQLITE_DONE) return Failed(statement);
    sqlite3_finalize(statement);
    return true;
  }

  // Not logged: this runs on the server's threads, and the client is answered 500.
  static bool Failed(sqlite3_stmt* statement) {
    sqlite3_finalize(statement);
    return false;
  }

  // False when the statement could not run: a store made before a table existed (read only)
  // has no rows of it to give, which reads as empty for posts.
  template <typename Row>
  bool Select(const char* sql, std::initializer_list<const std::string*> values, Row row) {
    const std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return Failed(statement);
    int index = 1;
    for (const std::string* value : values) Bind(statement, index++, *value);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
  }

  std::mutex mutex_;
  sqlite3* db_;
};

}  // namespace

std::unique_ptr<CollectorStore> OpenSqliteStore(const std::string& location, StoreAccess access) {
  const std::string path = location.empty() ? ":memory:" : location;
  const int flags = access == StoreAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    engine::log::Error("Collector: cannot open the store \"" + path + "\": " + sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
  }
  const char* schema =
      "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, "
      "received_at TEXT NOT NULL, body TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, session_key TEXT NOT NULL "
      "UNIQUE, received_at TEXT NOT NULL, body TEXT NOT NULL);";
  if (access == StoreAccess::ReadWrite && sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    engine::log::Error("Collector: cannot create the table in \"" + path + "\": " + sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
  }
  // Several collector processes may share one file; a writer waits briefly rather than fail.
  sqlite3_busy_timeout(db, 2000);
  return std::make_unique<SqliteStore>(db);
}

bool IsPostgresLocation(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<CollectorStore> OpenCollectorStore(const std::string& location, StoreAccess access,
                                                   const std::string& password) {
  return IsPostgresLocation(location) ? OpenPostgresStore(location, access, password)
                                      : OpenSqliteStore(location, access);
}

}  // namespace Orvane
