#include <libpq-fe.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"
#include "tools/collector/group_commit.h"
#include "tools/collector/summary_tables.h"

namespace Orvane {
namespace {

// Connections one collector opens at most: a libpq connection serves one query at a time,
// and the server threads would otherwise queue behind a single one (uploads take only one:
// they share commits).
constexpr std::size_t kMaxConnections = 16;
// Any constant works, as long as every collector uses the same one: it makes collectors that
// start together create the tables one after the other.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7266143)";
constexpr int kPageRows = 1000;
// A transaction the server chose to break a deadlock or a serialisation conflict with is
// tried again this often before the upload is answered 503.
constexpr int kAttempts = 3;

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool Succeeded(const PGresult* result) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string Text(const SqlValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  char number[32];
  std::snprintf(number, sizeof number, "%.17g", std::get<double>(value));
  return number;
}

// One connection, taken from the pool for as long as one call into the store lasts.
class PostgresSession final : public SqlSession {
 public:
  explicit PostgresSession(PGconn* connection) : connection_(connection) {}

  using SqlSession::Run;
  bool Run(const std::string& sql, std::span<const SqlValue> values, SqlRows* rows) override {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const SqlValue& value : values) texts.push_back(Text(value));
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    const Result result(PQexecParams(connection_, sql.c_str(), static_cast<int>(pointers.size()), nullptr,
                                     pointers.data(), nullptr, nullptr, 0));
    changes_ = 0;
    lastState_.clear();
    if (!Succeeded(result.get())) {
      if (const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) lastState_ = state;
      return false;
    }
    changes_ = std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
    if (rows) {
      for (int r = 0; r < PQntuples(result.get()); ++r) {
        std::vector<std::string>& row = rows->emplace_back();
        for (int c = 0; c < PQnfields(result.get()); ++c) {
          row.emplace_back(PQgetvalue(result.get(), r, c), static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
        }
      }
    }
    return true;
  }

  std::int64_t Changes() override { return changes_; }
  // Collectors sharing the database write at once.
  const char* RowLock() const override { return " FOR UPDATE"; }

  // A deadlock or a serialisation failure: the transaction may simply be run again.
  bool MayRetry() const { return lastState_ == "40P01" || lastState_ == "40001"; }

 private:
  PGconn* connection_;
  std::int64_t changes_ = 0;
  std::string lastState_;
};

class PostgresStore final : public CollectorStore {
 public:
  PostgresStore(std::string url, std::string password) : url_(std::move(url)), password_(std::move(password)) {}
  ~PostgresStore() override {
    for (PGconn* connection : idle_) PQfinish(connection);
  }

  // The first connection also proves that the database is there, so only this logs.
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
      std::vector<std::string> schema = {
          "BEGIN", kSchemaLock,
          "CREATE TABLE IF NOT EXISTS posts (id BIGSERIAL PRIMARY KEY, path TEXT NOT NULL, received_at TEXT NOT NULL, "
          "body TEXT NOT NULL)",
          // Not partitioned: the key stays unique over every month, so a retry sent in the
          // month after its first attempt is still stored once.
          "CREATE TABLE IF NOT EXISTS sessions (id BIGSERIAL PRIMARY KEY, session_key TEXT NOT NULL UNIQUE, "
          "received_at TEXT NOT NULL, body TEXT NOT NULL)"};
      schema.insert(schema.end(), SummarySchema().begin(), SummarySchema().end());
      schema.emplace_back("COMMIT");
      for (const std::string& sql : schema) {
        if (Succeeded(Result(PQexec(connection, sql.c_str())).get())) continue;
        engine::log::Error(std::string("Collector: cannot create the tables in PostgreSQL database \"") +
                           PQdb(connection) + "\": " + PQerrorMessage(connection));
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
    WithSession([&](PostgresSession& sql) {
      SqlRows rows;
      if (sql.Run("INSERT INTO posts (path, received_at, body) VALUES ($1, $2, $3) RETURNING id",
                  {path, receivedAt, body}, &rows) &&
          rows.size() == 1) {
        id = std::strtoll(rows[0][0].c_str(), nullptr, 10);
      }
      return true;
    });
    return id;
  }

  std::optional<bool> StoreSession(const std::string& key, const std::string& receivedAt, const std::string& body,
                                   const dashboard::Extraction& figures) override {
    PendingSession mine{key, receivedAt, body, figures};
    return groupCommit_.Submit(mine);
  }

  std::vector<CollectedPost> Posts() override {
    std::vector<CollectedPost> posts;
    WithSession([&](PostgresSession& sql) {
      SqlRows rows;
      if (!sql.Run("SELECT id, path, received_at, body FROM posts ORDER BY id", {}, &rows)) return false;
      for (auto& r : rows) posts.push_back({std::stoll(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
      return true;
    });
    return posts;
  }

  bool ForEachSession(const std::function<void(const std::vector<CollectedSession>&)>& page) override {
    std::int64_t after = 0;
    for (;;) {
      std::vector<CollectedSession> sessions;
      const bool read = WithSession([&](PostgresSession& sql) {
        SqlRows rows;
        if (!sql.Run("SELECT id, session_key, received_at, body FROM sessions WHERE id > $1 ORDER BY id LIMIT $2",
                     {after, std::int64_t{kPageRows}}, &rows)) {
          return false;
        }
        for (auto& r : rows) sessions.push_back({std::stoll(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
        return true;
      });
      if (!read) return false;
      if (sessions.empty()) return true;
      after = sessions.back().id;
      page(sessions);
    }
  }

  std::optional<dashboard::Summaries> Summaries(const dashboard::Filters& filters) override {
    std::optional<dashboard::Summaries> summaries;
    WithSession([&](PostgresSession& sql) {
      summaries = ReadSummaries(sql, filters);
      return summaries.has_value();
    });
    return summaries;
  }

  bool SummariesCurrent() override {
    bool current = false;
    WithSession([&](PostgresSession& sql) {
      current = SummaryLayoutIsCurrent(sql);
      return true;
    });
    return current;
  }

  std::optional<std::int64_t> ReExtract() override {
    std::optional<std::int64_t> count;
    WithSession([&](PostgresSession& sql) {
      // Every other collector's uploads wait for the rebuilt summaries rather than add to
      // tables about to be emptied.
      if (!sql.Run("BEGIN", {}) || !sql.Run("LOCK TABLE sessions IN EXCLUSIVE MODE", {})) return false;
      count = ReExtractSummaries(sql);
      if (count && sql.Run("COMMIT", {})) return true;
      count.reset();
      sql.Run("ROLLBACK", {});
      return false;
    });
    return count;
  }

  std::optional<StoredBytes> Size(const std::string& day) override {
    std::optional<StoredBytes> size;
    WithSession([&](PostgresSession& sql) {
      const auto sessions = SummarisedBytes(sql, day);
      SqlRows posts;
      if (!sessions || !sql.Run("SELECT COALESCE(SUM(octet_length(body)), 0), COALESCE(SUM(octet_length(body)) "
                                "FILTER (WHERE received_at >= $1), 0) FROM posts",
                                {day}, &posts)) {
        return false;
      }
      size = StoredBytes{sessions->first + std::stoll(posts[0][0]), sessions->second + std::stoll(posts[0][1])};
      return true;
    });
    return size;
  }

 private:
  void Commit(const std::vector<PendingSession*>& batch) {
    const bool committed = WithSession([&](PostgresSession& sql) {
      for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!sql.Run("BEGIN", {})) return false;
        if (StoreSessions(sql, batch) && sql.Run("COMMIT", {})) return true;
        const bool retry = sql.MayRetry();
        sql.Run("ROLLBACK", {});
        if (!retry) return false;
      }
      return false;
    });
    if (!committed) {
      for (PendingSession* pending : batch) pending->stored.reset();
    }
  }

  // Runs `work` on a pooled connection; false when none could be had or the work failed.
  template <typename Work>
  bool WithSession(Work work) {
    PGconn* connection = Take();
    if (!connection) return false;
    PostgresSession session(connection);
    const bool done = work(session);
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

  // A connection the server dropped (or left inside a transaction) is closed here; the next
  // Take opens a new one.
  void Give(PGconn* connection) {
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) != PQTRANS_IDLE) {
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
  // One collector's uploads share commits, one at a time: the next batch would only wait for
  // this one's locks on the summaries' busiest rows, and be smaller for it. Collectors sharing
  // the database each commit their own batches, and the database's locks order them.
  GroupCommit groupCommit_{[this](const std::vector<PendingSession*>& batch) { Commit(batch); }};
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
