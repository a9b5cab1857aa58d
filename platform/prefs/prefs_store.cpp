#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/prefs/sqlite_file.h"
#include "platform/scene/log.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;
using Cache = std::map<std::string, Value, std::less<>>;

// The kind column and PrefEntry::kind are both the variant's index.
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefKind::Int), Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefKind::Float), Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefKind::String), Value>, std::string>);

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

// A damaged file is set aside and replaced; any other failure means no store can be made.
enum class OpenStatus { Ok, Corrupt, Failed };

template <typename T>
const T* Find(const Cache& cache, const std::string& key) {
  const auto found = cache.find(key);
  return found == cache.end() ? nullptr : std::get_if<T>(&found->second);
}

}  // namespace

struct PrefsStore::Database {
  Connection db;  // declared first so the statements are finalized before it closes
  Statement upsert;
  Statement eraseOne;
  Statement eraseAll;
  std::string error;  // why Connect failed

  OpenStatus Connect(const std::string& path, Cache& cache);
  // Runs a prepared write; returns SQLite's message when it did not commit.
  std::optional<std::string> Run(sqlite3_stmt* statement);

 private:
  OpenStatus Failure(int rc);
  int Prepare(const char* sql, Statement& statement);
  OpenStatus QuickCheck();
  OpenStatus Load(Cache& cache, const std::string& path);
};

OpenStatus PrefsStore::Database::Failure(int rc) {
  error = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
  return sqlite_file::IsCorruption(rc) ? OpenStatus::Corrupt : OpenStatus::Failed;
}

int PrefsStore::Database::Prepare(const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return rc;
}

OpenStatus PrefsStore::Database::Connect(const std::string& path, Cache& cache) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) return Failure(rc);
  // Another running copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db.get(), 250);
  // synchronous=NORMAL: a commit survives a killed process, though not a power loss; that is
  // the failure we guard against, and it keeps a write far cheaper than a full sync.
  rc = sqlite3_exec(db.get(),
                    "PRAGMA journal_mode=WAL;"
                    "PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(rc);
  if (const OpenStatus status = QuickCheck(); status != OpenStatus::Ok) return status;
  if (const OpenStatus status = Load(cache, path); status != OpenStatus::Ok) return status;
  // An upsert rewrites the row in place; REPLACE deletes it and inserts it again, which cost half
  // as much again per write on the same file.
  if ((rc = Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    upsert)) != SQLITE_OK ||
      (rc = Prepare("DELETE FROM prefs WHERE key = ?1", eraseOne)) != SQLITE_OK ||
      (rc = Prepare("DELETE FROM prefs", eraseAll)) != SQLITE_OK) {
    return Failure(rc);
  }
  return OpenStatus::Ok;
}

OpenStatus PrefsStore::Database::QuickCheck() {
  Statement check;
  int rc = Prepare("PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return Failure(rc);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return Failure(rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict != nullptr && std::string_view(verdict) == "ok") return OpenStatus::Ok;
  error = std::string("quick_check: ") + (verdict != nullptr ? verdict : "no verdict");
  return OpenStatus::Corrupt;
}

OpenStatus PrefsStore::Database::Load(Cache& cache, const std::string& path) {
  Statement select;
  int rc = Prepare("SELECT key, kind, value FROM prefs", select);
  if (rc != SQLITE_OK) return Failure(rc);
  sqlite3_stmt* row = select.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText != nullptr ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    switch (sqlite3_column_int(row, 1)) {
      case static_cast<int>(PrefKind::Int):
        cache.insert_or_assign(std::move(key), sqlite3_column_int(row, 2));
        break;
      case static_cast<int>(PrefKind::Float):
        // SQLite stores a NaN as NULL.
        cache.insert_or_assign(std::move(key), sqlite3_column_type(row, 2) == SQLITE_NULL
                                                   ? std::nanf("")
                                                   : static_cast<float>(sqlite3_column_double(row, 2)));
        break;
      case static_cast<int>(PrefKind::String): {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(row, 2));
        cache.insert_or_assign(std::move(key), std::string(text != nullptr ? text : "", size));
        break;
      }
      default:
        log::Warning("prefs: skipping key '" + key + "' of unknown kind " +
                     std::to_string(sqlite3_column_int(row, 1)) + " in " + path);
    }
  }
  return rc == SQLITE_DONE ? OpenStatus::Ok : Failure(rc);
}

std::optional<std::string> PrefsStore::Database::Run(sqlite3_stmt* statement) {
  std::optional<std::string> failure;
  if (sqlite3_step(statement) != SQLITE_DONE) failure = sqlite3_errmsg(db.get());
  sqlite3_reset(statement);
  // The bound texts are the caller's and are about to go away.
  sqlite3_clear_bindings(statement);
  return failure;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    log::Error("prefs: cannot create folder " + folder.string() + " for " + path + ": " + error.message());
    return nullptr;
  }

  auto database = std::make_unique<Database>();
  Cache cache;
  OpenStatus status = database->Connect(path, cache);
  if (status == OpenStatus::Corrupt) {
    const std::string reason = database->error;
    // Closing normally would fold the journal into the damaged file and delete it; keep both
    // as found. The file must be closed before it moves.
    sqlite3_db_config(database->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database = std::make_unique<Database>();
    const std::string kept = sqlite_file::SetAside(path, error);
    if (kept.empty()) {
      log::Error("prefs: " + path + " is damaged (" + reason + ") and cannot be moved aside: " + error.message());
      return nullptr;
    }
    log::Error("prefs: " + path + " is damaged (" + reason + "); kept it as " + kept +
               " and started an empty store");
    cache.clear();
    status = database->Connect(path, cache);
  }
  if (status != OpenStatus::Ok) {
    log::Error("prefs: cannot open " + path + ": " + database->error);
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, std::move(database)));
  store->cache_ = std::move(cache);
  return store;
}

PrefsStore::PrefsStore(std::string path, std::unique_ptr<Database> database)
    : path_(std::move(path)), database_(std::move(database)) {}

PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  const int* value = Find<int>(cache_, key);
  return value != nullptr ? *value : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  const float* value = Find<float>(cache_, key);
  return value != nullptr ? *value : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const std::string* value = Find<std::string>(cache_, key);
  return value != nullptr ? *value : defaultValue;
}

void PrefsStore::SetInt(const std::string& key, int value) { Write(key, value); }
void PrefsStore::SetFloat(const std::string& key, float value) { Write(key, value); }
void PrefsStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void PrefsStore::Write(const std::string& key, const Value& value) {
  // The memory copy is updated first so a failed write still leaves the value for this run.
  cache_.insert_or_assign(key, value);
  sqlite3_stmt* upsert = database_->upsert.get();
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
  std::visit(
      [upsert](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, int>) {
          sqlite3_bind_int(upsert, 3, held);
        } else if constexpr (std::is_same_v<T, float>) {
          sqlite3_bind_double(upsert, 3, held);
        } else {
          sqlite3_bind_text(upsert, 3, held.data(), static_cast<int>(held.size()), SQLITE_STATIC);
        }
      },
      value);
  if (const auto failure = database_->Run(upsert)) {
    log::Error("prefs: could not save key '" + key + "' to " + path_ + ": " + *failure);
  }
}

bool PrefsStore::HasKey(const std::string& key) const { return cache_.contains(key); }

void PrefsStore::DeleteKey(const std::string& key) {
  cache_.erase(key);
  sqlite3_stmt* eraseOne = database_->eraseOne.get();
  sqlite3_bind_text(eraseOne, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto failure = database_->Run(eraseOne)) {
    log::Error("prefs: could not delete key '" + key + "' from " + path_ + ": " + *failure);
  }
}

void PrefsStore::DeleteAll() {
  cache_.clear();
  if (const auto failure = database_->Run(database_->eraseAll.get())) {
    log::Error("prefs: could not delete all keys from " + path_ + ": " + *failure);
  }
}

void PrefsStore::Save() {}

std::vector<PrefEntry> PrefsStore::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_) entries.push_back({key, static_cast<PrefKind>(value.index()), value});
  return entries;
}

}  // namespace engine
