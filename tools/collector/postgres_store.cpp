#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"

namespace Orvane {
namespace {

// Connections one collector opens at most: a libpq connection serves one query at a time,
// and the server threads would otherwise queue behind a single one.
constexpr std::size_t kMaxConnections = 8;
// Any constant works, as long as every collector uses the same one: it makes collectors that
// start together create the tables one after the other.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7266143)";

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

class PostgresStore final : public CollectorStore {
 public:
  PostgresStore(std::string url, std::string password) : url_(std::move(url)), password_(std::move(password)) {}
  ~PostgresStore() override {
    for (PGconn* connection : idle_) PQfinish(connection);
  }

  // The first connection also proves that the database is there. Only this logs: the other
  // calls come from the server's threads, which answer a failure with a 500 instead.
  bool Open(StoreAccess access) {
    PGconn* connection = Connect();
    if (PQstatus(connection) != CONNECTION_OK) {
      // libpq's message names the server, never the password the address may hold.
      engine::log::Error(std::string("Collector: cannot connect to PostgreSQL: ") + PQerrorMessage(connection));
      PQfinish(connection);
      return false;
    }
    open_ = 1;
    if (access == StoreAccess::ReadWrite) {
      const char* schema[] = {
          "BEGIN",
          kSchemaLock,
          "CREATE TABLE IF NOT EXISTS posts (id BIGSERIAL PRIMARY KEY, path TEXT NOT NULL, received_at TEXT NOT NULL, "
          "body TEXT NOT NULL)",
          "CREATE TABLE IF NOT EXISTS sessions (id BIGSERIAL PRIMARY KEY, session_key TEXT NOT NULL UNIQUE, "
          "received_at TEXT NOT NULL, body TEXT NOT NULL)",
          "COMMIT"};
      for (const char* sql : schema) {
        if (Succeeded(Result(PQexec(connection, sql)))) continue;
        engine::log::Error(std::string("Collector: cannot create the tables in PostgreSQL database \"") + PQdb(connection) +
                   "\": " + PQerrorMessage(connection));
        PQfinish(connection);
        open_ = 0;
        return false;
      }
    }
    Give(connection);
    return true;
  }

  std::int64_t StorePost(const std::string& path, const std::string& receivedAt, const std::string& body) override {
    std::int64_t id = 0;
    Query("INSERT INTO posts (path, received_at, body) VALUES ($1, $2, $3) RETURNING id", {&path, &receivedAt, &body},
          [&](const PGresult* result) {
            if (PQntuples(result) == 1) id = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
          });
    return id;
  }

  std::optional<bool> StoreSession(const std::string& key, const std::string& receivedAt,
                                   const std::string& body) override {
    std::optional<bool> stored;
    Query("INSERT INTO sessions (session_key, received_at, body) VALUES ($1, $2, $3) "
          "ON CONFLICT (session_key) DO NOTHING",
          {&key, &receivedAt, &body},
          [&](const PGresult* result) { stored = std::string_view(PQcmdTuples(const_cast<PGresult*>(result))) == "1"; });
    return stored;
  }

  std::vector<CollectedPost> Posts() override {
    std::vector<CollectedPost> rows;
    Query("SELECT id, path, received_at, body FROM posts ORDER BY id", {}, [&](const PGresult* r) {
      for (int i = 0; i < PQntuples(r); ++i) rows.push_back({Id(r, i), Text(r, i, 1), Text(r, i, 2), Text(r, i, 3)});
    });
    return rows;
  }

  std::optional<std::vector<CollectedSession>> Sessions() override {
    std::vector<CollectedSession> rows;
    const bool read = Query("SELECT id, session_key, received_at, body FROM sessions ORDER BY id", {},
                            [&](const PGresult* r) {
                              for (int i = 0; i < PQntuples(r); ++i) {
                                rows.push_back({Id(r, i), Text(r, i, 1), Text(r, i, 2), Text(r, i, 3)});
                              }
                            });
    if (!read) return std::nullopt;
    return rows;
  }

  std::optional<StoredBytes> Size(const std::string& day) override {
    StoredBytes size;
    const bool read = Query(
        "SELECT COALESCE(SUM(octet_length(body)), 0), COALESCE(SUM(octet_length(body)) FILTER (WHERE received_at >= $1), 0) "
        "FROM (SELECT body, received_at FROM sessions UNION ALL SELECT body, received_at FROM posts) AS stored",
        {&day}, [&](const PGresult* r) {
          if (PQntuples(r) != 1) return;
          size.total = Id(r, 0);
          size.day = std::strtoll(PQgetvalue(r, 0, 1), nullptr, 10);
        });
    if (!read) return std::nullopt;
    return size;
  }

 private:
  static std::int64_t Id(const PGresult* result, int row) {
    return std::strtoll(PQgetvalue(result, row, 0), nullptr, 10);
  }
  static std::string Text(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
  }

  static bool Succeeded(const Result& result) {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }

  // False when the database could not be reached or refused the statement.
  template <typename Read>
  bool Query(const char* sql, std::initializer_list<const std::string*> values, Read read) {
    PGconn* connection = Take();
    if (!connection) return false;
    std::vector<const char*> texts;
    std::vector<int> lengths;
    for (const std::string* value : values) {
      texts.push_back(value->c_str());
      lengths.push_back(static_cast<int>(value->size()));
    }
    const Result result(PQexecParams(connection, sql, static_cast<int>(texts.size()), nullptr, texts.data(),
                                     lengths.data(), nullptr, 0));
    const bool done = Succeeded(result);
    if (done) read(result.get());
    Give(connection);
    return done;
  }

  // The password goes beside the address rather than into it, so that it never has to be
  // written where `ps` shows it. "relation already exists, skipping" and the like would reach
  // stderr from any thread, so notices are dropped.
  PGconn* Connect() const {
    const char* keys[] = {"dbname", password_.empty() ? nullptr : "password", nullptr};
    const char* values[] = {url_.c_str(), password_.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    return connection;
  }

  PGconn* Take() {
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [&] { return !idle_.empty() || open_ < kMaxConnections; });
      if (!idle_.empty()) {
        PGconn* connection = idle_.back();
        idle_.pop_back();
        return connection;
      }
      ++open_;
    }
    PGconn* connection = Connect();
    if (PQstatus(connection) == CONNECTION_OK) return connection;
    PQfinish(connection);
    Release();
    return nullptr;
  }

  // A connection the server dropped is closed here; the next Take opens a new one.
  void Give(PGconn* connection) {
    if (PQstatus(connection) != CONNECTION_OK) {
      PQfinish(connection);
      Release();
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      idle_.push_back(connection);
    }
    freed_.notify_one();
  }

  void Release() {
    {
      const std::lock_guard lock(mutex_);
      --open_;
    }
    freed_.notify_one();
  }

  const std::string url_;
  const std::string password_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> idle_;
  std::size_t open_ = 0;
};

}  // namespace

bool LocationHasPassword(const std::string& location) {
  if (!IsPostgresLocation(location)) return false;
  PQconninfoOption* options = PQconninfoParse(location.c_str(), nullptr);
  if (!options) return false;
  bool found = false;
  for (const PQconninfoOption* option = options; option->keyword; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val && *option->val) found = true;
  }
  PQconninfoFree(options);
  return found;
}

std::unique_ptr<CollectorStore> OpenPostgresStore(const std::string& url, StoreAccess access,
                                                  const std::string& password) {
  auto store = std::make_unique<PostgresStore>(url, password);
  if (!store->Open(access)) return nullptr;
  return store;
}

}  // namespace Orvane
