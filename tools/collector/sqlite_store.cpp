/*
 * Keeps the collector's posts and sessions in SQLite, and picks between SQLite and PostgreSQL by
 * the form of the location. SqliteSession runs SQL on one connection through a cache of prepared
 * statements; SqliteStore puts a writing and a reading session behind a mutex each, or both behind
 * one when there is a single connection. Sessions pass through the group commit, which calls back
 * into Commit to store a batch in one transaction. The opening functions create the tables first,
 * then the reader, and bring old summaries up to date before a writable store is handed out.
 */
#include <sqlite3.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"
#include "tools/collector/group_commit.h"
#include "tools/collector/summary_tables.h"

namespace Orvane {
namespace {

// Bounds how many session bodies ForEachSession holds in memory, and how long it keeps the
// reader's lock, at a time.
constexpr int kPageRows = 1000;
constexpr std::size_t kMaxPrepared = 512;

// Gives every value as text. NULL and an empty text both come out as "". 17 significant digits are
// enough to read back the same double. Text is copied by its byte count, so a NUL inside survives,
// and it must be copied, as SQLite's pointer dies with the next step.
std::string Column(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(statement, column));
      return text;
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
    }
  }
}

// SQLITE_TRANSIENT has SQLite copy the text, so the caller's view need not outlive the call.
// Indexes count from 1.
void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) {
    sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(statement, index, *integer);
  } else {
    sqlite3_bind_double(statement, index, std::get<double>(value));
  }
}

// One connection, its statements prepared once: an upload runs a dozen of them.
class SqliteSession final : public SqlSession {
 public:
  // Borrows the connection: the store closes it, this class finalizes its statements.
  explicit SqliteSession(sqlite3* db) : db_(db) {}
  ~SqliteSession() override {
    for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
  }

  using SqlSession::Run;
  // Steps the statement to its end, also when `rows` is null and the results are discarded. Rows
  // are appended to what `rows` already holds, and some may be there even when it returns false.
  // False means that the statement did not compile or that stepping ended in an error, such as a
  // broken constraint or a lock not had in time.
  bool Run(const std::string& sql, std::span<const SqlValue> values, SqlRows* rows) override {
    sqlite3_stmt* statement = Prepared(sql);
    if (!statement) return false;
    int index = 1;
    for (const SqlValue& value : values) Bind(statement, index++, value);
    int step = SQLITE_ROW;
    const int columns = sqlite3_column_count(statement);
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!rows) continue;
      std::vector<std::string>& row = rows->emplace_back();
      for (int c = 0; c < columns; ++c) row.push_back(Column(statement, c));
    }
    // A cached statement must be reset before values can be bound to it again. Clearing the
    // bindings frees the copied texts, whole upload bodies among them, instead of holding them
    // until the next use.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return step == SQLITE_DONE;
  }

  std::int64_t Changes() override { return sqlite3_changes(db_); }
  // One writer at a time: what a transaction read stays as it was until it commits.
  const char* RowLock() const override { return ""; }

 private:
  // The cache owns what this returns, so callers must not finalize it. Emptying the cache is
  // possible because Run is done with one statement before it asks for the next.
  sqlite3_stmt* Prepared(const std::string& sql) {
    if (const auto found = prepared_.find(sql); found != prepared_.end()) return found->second;
    // Statements of many rows come in every row count a batch can have: the cache starts over
    // rather than grow without bound.
    if (prepared_.size() >= kMaxPrepared) {
      for (auto& [text, statement] : prepared_) sqlite3_finalize(statement);
      prepared_.clear();
    }
    // The statements are written with PostgreSQL's $1; SQLite numbers the same way as ?1.
    std::string text = sql;
    // Changes every '$', inside quoted text too, so statements may use it for parameters alone.
    // The numbers stay: $2 becomes ?2, and a parameter named twice is still bound once.
    for (char& c : text) {
      if (c == '$') c = '?';
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      return nullptr;
    }
    prepared_.emplace(sql, statement);
    return statement;
  }

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;
};

// Writes go through one connection and readers through another: in WAL mode a reader sees the
// last commit and never waits for the writer, nor the writer for it. Uploads share commits
// (group_commit.h), and with synchronous=FULL an answered upload survives a power cut.
class SqliteStore final : public CollectorStore {
 public:
  // Without a reader, both sessions work on the writer's connection and `readerMutex_` points to
  // the writer's mutex, so reads and writes take turns on it.
  SqliteStore(sqlite3* writer, sqlite3* reader)
      : writerDb_(writer), readerDb_(reader), writer_(writer), reader_(reader ? reader : writer),
        readerMutex_(reader ? &ownReaderMutex_ : &writerMutex_),
        groupCommit_([this](const std::vector<PendingSession*>& batch) { Commit(batch); }) {}
  // The sessions' statements are finalized after this body, when the members go, and a
  // connection with statements still open does not close: sqlite3_close_v2 lets it go with the
  // last of them.
  ~SqliteStore() override {
    sqlite3_close_v2(readerDb_);
    sqlite3_close_v2(writerDb_);
  }

  std::int64_t StorePost(const std::string& path, const std::string& receivedAt, const std::string& body) override {
    // Held across both steps: the last row id belongs to the connection, and another insert in
    // between would replace it. Ids start at 1, which leaves 0 to mean failure.
    const std::lock_guard lock(writerMutex_);
    const bool done = writer_.Run("INSERT INTO posts (path, received_at, body) VALUES ($1, $2, $3)", {path, receivedAt, body});
    return done ? sqlite3_last_insert_rowid(writerDb_) : 0;
  }

  std::optional<bool> StoreSession(const std::string& key, const std::string& receivedAt, const std::string& body,
                                   const dashboard::Extraction& figures) override {
    // Lives on this call's stack while Commit works through a pointer to it, so Submit must not
    // return before its batch is finished.
    PendingSession mine{key, receivedAt, body, figures};
    return groupCommit_.Submit(mine);
  }

  // Loads the whole table at once. A failed read gives the same empty list as an empty table.
  std::vector<CollectedPost> Posts() override {
    const std::lock_guard lock(*readerMutex_);
    SqlRows rows;
    std::vector<CollectedPost> posts;
    if (!reader_.Run("SELECT id, path, received_at, body FROM posts ORDER BY id", {}, &rows)) return posts;
    for (auto& r : rows) posts.push_back({std::stoll(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    return posts;
  }

  // Pages by the last id seen, so gaps and new rows do not shift the pages. 2,500 sessions come as
  // 1,000, 1,000 and 500, and a fourth, empty read ends the walk. The lock is released before
  // `page` runs, so a slow callback holds nobody up and may itself call the store. On false,
  // earlier pages have already been handed over.
  bool ForEachSession(const std::function<void(const std::vector<CollectedSession>&)>& page) override {
    std::int64_t after = 0;
    for (;;) {
      std::vector<CollectedSession> sessions;
      {
        const std::lock_guard lock(*readerMutex_);
        SqlRows rows;
        if (!reader_.Run("SELECT id, session_key, received_at, body FROM sessions WHERE id > $1 ORDER BY id LIMIT $2",
                         {after, std::int64_t{kPageRows}}, &rows)) {
          return false;
        }
        for (auto& r : rows) sessions.push_back({std::stoll(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
      }
      if (sessions.empty()) return true;
      after = sessions.back().id;
      page(sessions);
    }
  }

  std::optional<dashboard::Summaries> Summaries(const dashboard::Filters& filters) override {
    const std::lock_guard lock(*readerMutex_);
    return ReadSummaries(reader_, filters);
  }

  bool SummariesCurrent() override {
    const std::lock_guard lock(writerMutex_);
    return SummaryLayoutIsCurrent(writer_);
  }

  std::optional<std::int64_t> ReExtract() override {
    const std::lock_guard lock(writerMutex_);
    // Takes SQLite's write lock at the start, so a clash with another process shows before the
    // work and not halfway through.
    if (!writer_.Run("BEGIN IMMEDIATE", {})) return std::nullopt;
    const std::optional<std::int64_t> count = ReExtractSummaries(writer_);
    // Tests for a missing count, not for zero: a store without sessions gives 0 and commits. The
    // rollback matters because the connection is shared, and a transaction left open would make
    // the next BEGIN fail.
    if (!count || !writer_.Run("COMMIT", {})) {
      writer_.Run("ROLLBACK", {});
      return std::nullopt;
    }
    return count;
  }

  // The first figure is the total, the second what came in on or after `day`, compared as text, so
  // both must be written in a form that sorts by time. The cast to BLOB makes LENGTH count bytes:
  // "é" is one character but two bytes. COALESCE turns the NULL sum of an empty table into 0, as
  // std::stoll would throw on "".
  std::optional<StoredBytes> Size(const std::string& day) override {
    const std::lock_guard lock(*readerMutex_);
    const auto sessions = SummarisedBytes(reader_, day);
    SqlRows posts;
    if (!sessions ||
        !reader_.Run("SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0), "
                     "COALESCE(SUM(CASE WHEN received_at >= $1 THEN LENGTH(CAST(body AS BLOB)) ELSE 0 END), 0) FROM posts",
                     {day}, &posts)) {
      return std::nullopt;
    }
    return StoredBytes{sessions->first + std::stoll(posts[0][0]), sessions->second + std::stoll(posts[0][1])};
  }

 private:
  // All of the batch is stored or none of it. StoreSessions may have filled in some results before
  // a failure, so after the rollback each is emptied, lest a session count as stored when it was
  // not.
  void Commit(const std::vector<PendingSession*>& batch) {
    const std::lock_guard lock(writerMutex_);
    if (!writer_.Run("BEGIN IMMEDIATE", {})) return;
    if (StoreSessions(writer_, batch) && writer_.Run("COMMIT", {})) return;
    writer_.Run("ROLLBACK", {});
    for (PendingSession* pending : batch) pending->stored.reset();
  }

  sqlite3* writerDb_;
  sqlite3* readerDb_;  // null for a store in memory, which has one connection
  // Guards the writer's connection and its statement cache, which has no lock of its own;
  // `readerMutex_` does the same for the reader.
  std::mutex writerMutex_;
  std::mutex ownReaderMutex_;
  SqliteSession writer_;
  SqliteSession reader_;
  std::mutex* readerMutex_;

  // Declared last, so that everything Commit uses exists before it and outlives it.
  GroupCommit groupCommit_;
};

sqlite3* Open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    engine::log::Error("Collector: cannot open the store \"" + path + "\": " + sqlite3_errmsg(db));
    // SQLite usually hands out a handle even when opening fails; it carries the error message, so
    // it is closed only after that is logged.
    sqlite3_close(db);
    return nullptr;
  }
  // Several collector processes may share one file; a writer waits briefly rather than fail.
  sqlite3_busy_timeout(db, 2000);
  return db;
}

}  // namespace

// An empty location means a store in memory, gone when it is closed. The store returned owns both
// connections; each failure before that closes what was opened.
std::unique_ptr<CollectorStore> OpenSqliteStore(const std::string& location, StoreAccess access) {
  const bool inMemory = location.empty();
  const std::string path = inMemory ? ":memory:" : location;
  const bool readOnly = access == StoreAccess::ReadOnly;
  sqlite3* writer = Open(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!writer) return nullptr;
  if (!readOnly) {
    // Run at every start, hence IF NOT EXISTS. AUTOINCREMENT keeps ids from being used again, and
    // UNIQUE allows one row per session key. In memory, SQLite keeps its own journal mode and
    // reports no error.
    std::string schema =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, "
        "received_at TEXT NOT NULL, body TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, session_key TEXT NOT NULL "
        "UNIQUE, received_at TEXT NOT NULL, body TEXT NOT NULL);";
    for (const std::string& table : SummarySchema()) schema += table + ";";
    if (sqlite3_exec(writer, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      engine::log::Error("Collector: cannot create the tables in \"" + path + "\": " + sqlite3_errmsg(writer));
      sqlite3_close(writer);
      return nullptr;
    }
  }
  sqlite3* reader = nullptr;
  // A second connection to ":memory:" would open another, empty database, and a read-only store
  // has no writer to keep apart from. The reader comes after the schema because its flags cannot
  // create the file.
  if (!inMemory && !readOnly) {
    reader = Open(path, SQLITE_OPEN_READONLY);
    if (!reader) {
      sqlite3_close(writer);
      return nullptr;
    }
  }
  return std::make_unique<SqliteStore>(writer, reader);
}

bool IsPostgresLocation(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<CollectorStore> OpenCollectorStore(const std::string& location, StoreAccess access,
                                                   const std::string& password) {
  std::unique_ptr<CollectorStore> store = IsPostgresLocation(location) ? OpenPostgresStore(location, access, password)
                                                                       : OpenSqliteStore(location, access);
  // A collector of this version on an older one's store would fail every upload against the
  // old tables; it counts the stored sessions again instead, once.
  if (store && access == StoreAccess::ReadWrite && !store->SummariesCurrent()) {
    engine::log::Info("Collector: the summaries are of an older layout; extracting the stored sessions again");
    // Re-extracting zero sessions is a success, since the optional then holds 0. On failure the
    // store closes as it goes out of scope.
    if (!store->ReExtract()) {
      engine::log::Error("Collector: cannot extract the stored sessions again");
      return nullptr;
    }
  }
  return store;
}

}  // namespace Orvane
