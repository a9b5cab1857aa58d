#pragma once
// Where the collector keeps what it receives: a SQLite file on its own machine (the default),
// or a PostgreSQL database that several collectors behind a load balancer share.
//
// Both keep the same two tables, `posts` and `sessions` (see collector.h), and the same rule
// for sessions: a key stored already is not stored again, also when two collectors receive
// it at the same moment, because the database's unique key decides and not the collector.
// Beside them, the summary tables (summary_tables.h) take each new session's figures in the
// transaction that stores its body; the dashboard reads only those.
//
// Every call is safe from any server thread. None logs: a failure is answered 503 by the
// collector, which logs the database going and coming back once each.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/collector/collector.h"
#include "tools/dashboard/filters.h"
#include "tools/dashboard/session_figures.h"
#include "tools/dashboard/summaries.h"

namespace Orvane {

enum class StoreAccess { ReadWrite, ReadOnly };

// Bytes of bodies a store holds, for the collector's quotas.
struct StoredBytes {
  std::int64_t total = 0;
  std::int64_t day = 0;  // received on the day asked about
};

class CollectorStore {
 public:
  virtual ~CollectorStore() = default;

  // The new row's id, or 0 when it could not be written.
  virtual std::int64_t StorePost(const std::string& path, const std::string& receivedAt, const std::string& body) = 0;
  // True when the row was written, false when the key was stored already; null on failure.
  // A new row's figures are added to the summaries in the same transaction: once answered,
  // the session is both stored and counted, or neither.
  virtual std::optional<bool> StoreSession(const std::string& key, const std::string& receivedAt,
                                           const std::string& body, const dashboard::Extraction& figures) = 0;
  // Oldest first; empty when nothing could be read.
  virtual std::vector<CollectedPost> Posts() = 0;
  // In arrival order, a page at a time: `page` is called with each; false when the database
  // could not be read. Never holds more than one page.
  virtual bool ForEachSession(const std::function<void(const std::vector<CollectedSession>&)>& page) = 0;
  // What `filters` keep of the summaries; null when the database could not be read.
  virtual std::optional<dashboard::Summaries> Summaries(const dashboard::Filters& filters) = 0;
  // False when the summaries were kept by an older collector, in tables of another layout:
  // opening the store for writing extracts them again then (ReExtract).
  virtual bool SummariesCurrent() = 0;
  // Extracts every stored body's figures again, in one transaction; the sessions read, or
  // null on failure (and the summaries stay as they were).
  virtual std::optional<std::int64_t> ReExtract() = 0;
  // `day` is "YYYY-MM-DD" (UTC); null when the database could not be read.
  virtual std::optional<StoredBytes> Size(const std::string& day) = 0;
};

// True when `location` names a PostgreSQL database ("postgresql://…" or "postgres://…")
// rather than a SQLite file.
bool IsPostgresLocation(const std::string& location);
// True when the PostgreSQL address carries a password (user:password@ or ?password=).
bool LocationHasPassword(const std::string& location);
// Opens the store `location` names; an empty location keeps rows in memory. With ReadWrite
// a missing file or table is created. `password`, when not empty, is PostgreSQL's. Null, with
// a log line, when it cannot be opened.
std::unique_ptr<CollectorStore> OpenCollectorStore(const std::string& location, StoreAccess access,
                                                   const std::string& password = {});

// The backends behind OpenCollectorStore.
std::unique_ptr<CollectorStore> OpenSqliteStore(const std::string& path, StoreAccess access);
std::unique_ptr<CollectorStore> OpenPostgresStore(const std::string& url, StoreAccess access,
                                                  const std::string& password);

}  // namespace Orvane
