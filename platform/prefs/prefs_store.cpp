#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/prefs/saved_data_writer.h"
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

using sqlite_file::ColumnText;
using sqlite_file::Connection;
using sqlite_file::OpenStatus;
using sqlite_file::Statement;

// Phrased to follow "holding" in the reasons UnusableBecause gives, as in "an integer entry
// holding text". NULL falls to the default.
const char* TypeName(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "bytes";
    default: return "nothing";
  }
}

// Why the value of a row cannot be held as its kind says, or nothing when it can.
std::optional<std::string> UnusableBecause(sqlite3_stmt* row) {
  // Expects the columns as Load selects them: 0 key, 1 kind, 2 value. The type is asked for before
  // the value is read, because SQLite leaves it undefined once a read has converted the column.
  const int kind = sqlite3_column_int(row, 1);
  const int type = sqlite3_column_type(row, 2);
  switch (kind) {
    case static_cast<int>(PrefKind::Int): {
      if (type != SQLITE_INTEGER) return std::string("an integer entry holding ") + TypeName(type);
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      // Read as 64 bits first, since sqlite3_column_int would silently cut the value down. A
      // stored 5000000000 is above INT_MAX (2147483647) and is refused here instead of loading as
      // 705032704.
      if (value < INT_MIN || value > INT_MAX) return "an integer beyond 32 bits (" + std::to_string(value) + ")";
      return std::nullopt;
    }
    case static_cast<int>(PrefKind::Float):
      // SQLite stores a NaN as NULL.
      if (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL) return std::nullopt;
      return std::string("a real-number entry holding ") + TypeName(type);
    case static_cast<int>(PrefKind::String):
      // Bytes are accepted as well as text; ColumnText reads either into a string.
      if (type == SQLITE_TEXT || type == SQLITE_BLOB) return std::nullopt;
      return std::string("a text entry holding ") + TypeName(type);
    default: return "an entry of unknown kind " + std::to_string(kind);
  }
}

// Changes on their way to the file: each key's new value, or none for a deleted key, after an
// optional wipe of every key. Sorted by key, as the log line names them.
struct Changes {
  bool wipe = false;
  std::map<std::string, std::optional<Value>, std::less<>> keys;

  size_t Count() const { return keys.size() + (wipe ? 1 : 0); }
  // `later` over these: a wipe in it stands for everything before it.
  void Take(Changes later) {
    if (later.wipe) {
      *this = std::move(later);
      return;
    }
    for (auto& [key, value] : later.keys) keys.insert_or_assign(key, std::move(value));
  }
};

// Null both when the key is missing and when it holds another kind, so the getters fall back to
// their default without converting: GetInt on a key holding the float 3.0 gives the default. The
// pointer reaches into the cache and is good only until that entry changes.
template <typename T>
const T* Find(const Cache& cache, const std::string& key) {
  const auto found = cache.find(key);
  return found == cache.end() ? nullptr : std::get_if<T>(&found->second);
}

}  // namespace

struct PrefsStore::Database {
  // A row that Load could not put in the cache. The reason is worded to follow "is" in the log
  // lines of KeepUnusable.
  struct Unusable {
    std::string key;
    std::string why;
  };

  Connection db;  // declared first so the statements are finalized before it closes
  Statement upsert;
  Statement eraseOne;
  Statement eraseAll;
  bool readOnly = false;
  std::string error;  // why Connect failed, or why the store is read-only
  std::vector<Unusable> unusable;  // found by Load
  std::string filePath;  // for its log lines
  // What the file refused, to go with the next commit. The writer's alone, like the statements.
  Changes refused;

  OpenStatus Connect(const std::string& path, Cache& cache, PrefsAccess access);
  // Runs a prepared write; returns SQLite's message when it did not commit.
  std::optional<std::string> Run(sqlite3_stmt* statement);
  // Runs one statement that takes nothing (BEGIN, COMMIT, ROLLBACK); SQLite's message on failure.
  std::optional<std::string> Exec(const char* sql);
  // Copies each unusable row aside as it is stored, and says so.
  void KeepUnusable(const std::string& path, Cache& cache);
  // On the writer: takes `changes`, with whatever the file refused before, to the file in one
  // commit, or keeps them all for the next one with one log line.
  void Commit(Changes changes);

 private:
  OpenStatus Failure(int rc) { return sqlite_file::Classify(db.get(), rc, error); }
  int Prepare(const char* sql, Statement& statement) { return sqlite_file::Prepare(db.get(), sql, statement); }
  OpenStatus ConnectWritable(const std::string& path, Cache& cache);
  OpenStatus ConnectReadOnly(const std::string& path, Cache& cache);
  OpenStatus QuickCheck() { return sqlite_file::QuickCheck(db.get(), error); }
  OpenStatus Load(Cache& cache);
  // Makes the file's row of `key` `value` (no row for none); SQLite's message when refused.
  std::optional<std::string> SaveKey(const std::string& key, const std::optional<Value>& value);
  // One error line naming what the file does not hold, and why.
  void LogUnsaved(const Changes& unsaved, const std::string& failure) const;
};

// Only Locked leads on to the read-only attempt; Corrupt and Failed go straight back to Open,
// which moves a damaged file aside or gives up.
OpenStatus PrefsStore::Database::Connect(const std::string& path, Cache& cache, PrefsAccess access) {
  if (access == PrefsAccess::ReadWrite) {
    const OpenStatus status = ConnectWritable(path, cache);
    if (status != OpenStatus::Locked) return status;
  }
  // The read-only attempts may overwrite error, yet Open's warning has to say why writing was
  // impossible, so the first reason is saved here and put back on success.
  const std::string whyReadOnly = error;
  const OpenStatus status = ConnectReadOnly(path, cache);
  if (status == OpenStatus::Ok && access == PrefsAccess::ReadWrite) error = whyReadOnly;
  // Nothing is left to fall back on after a read-only attempt, so Locked becomes a plain failure.
  return status == OpenStatus::Locked ? OpenStatus::Failed : status;
}

OpenStatus PrefsStore::Database::ConnectWritable(const std::string& path, Cache& cache) {
  sqlite3* raw = nullptr;
  int rc = sqlite_file::OpenForWriting(path, &raw);
  // Taken over even when opening failed: SQLite usually returns a handle then too, which must be
  // closed and holds the message Failure reads.
  db.reset(raw);
  if (rc == sqlite_file::kWriteProtected) {
    error = "the file is write-protected";
    return OpenStatus::Locked;
  }
  if (rc != SQLITE_OK) return Failure(rc);
  // The value column has no declared type, so SQLite keeps each value in the type it was bound
  // with. UnusableBecause depends on that to tell a fitting value from a wrong one.
  rc = sqlite3_exec(db.get(), "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(rc);
  // The check comes before Load, so damage it can find is reported before rows are taken from the
  // file.
  if (const OpenStatus status = QuickCheck(); status != OpenStatus::Ok) return status;
  if (const OpenStatus status = Load(cache); status != OpenStatus::Ok) return status;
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

// Tries the journal first, so the latest commits are seen; a folder where SQLite cannot make
// its shared-memory file needs the immutable form, which reads the main file alone.
OpenStatus PrefsStore::Database::ConnectReadOnly(const std::string& path, Cache& cache) {
  // Set before the first attempt, so that a file found corrupt on this path is reported by Open
  // but not moved.
  readOnly = true;
  OpenStatus status = OpenStatus::Failed;
  for (const bool immutable : {false, true}) {
    // An attempt may fail after loading some rows, so the next one starts with nothing from it.
    cache.clear();
    unusable.clear();
    db.reset();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(sqlite_file::ReadOnlyUri(path, immutable).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                   nullptr);
    db.reset(raw);
    status = rc != SQLITE_OK ? Failure(rc) : QuickCheck();
    if (status == OpenStatus::Ok) status = Load(cache);
    // Corrupt ends the loop as Ok does. Other failures go on to the immutable form, and the status
    // of that last attempt is what the caller gets.
    if (status == OpenStatus::Ok || status == OpenStatus::Corrupt) return status;
  }
  return status;
}

// Needs the connection Load used, and must run before any setter can replace the listed rows. The
// original row stays in the file but not in the cache, so its key reads as missing until it is set
// again. With "coins" stored as the integer 5000000000, the row is copied to "coins~unusable", the
// cache shows that copy as the text "5000000000", and GetInt("coins") returns its default.
void PrefsStore::Database::KeepUnusable(const std::string& path, Cache& cache) {
  Statement copy;
  Statement text;
  if (!readOnly) {
    // Copies kind and value inside SQLite, so the value keeps its stored type and bytes. REPLACE
    // lets a later copy take the place of an earlier one under the same key.
    Prepare("REPLACE INTO prefs(key, kind, value) SELECT ?2, kind, value FROM prefs WHERE key = ?1", copy);
    Prepare("SELECT key, kind, value FROM prefs WHERE key = ?1", text);
  }
  for (const Unusable& row : unusable) {
    const std::string aside = row.key + std::string(kUnusableSuffix);
    std::optional<std::string> failure = "the store is read-only";
    // The statement is null for a read-only store, which leaves the reason above standing.
    if (copy) {
      sqlite3_bind_text(copy.get(), 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
      sqlite3_bind_text(copy.get(), 2, aside.data(), static_cast<int>(aside.size()), SQLITE_STATIC);
      failure = Run(copy.get());
    }
    if (failure) {
      log::Warning("prefs: " + row.key + " in " + path + " is " + row.why + "; not used, and left as stored (" +
                   *failure + ")");
      continue;
    }
    sqlite3_bind_text(text.get(), 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    // Caches the copy as text, the form in which Load will show it at the next open.
    if (sqlite3_step(text.get()) == SQLITE_ROW) cache.insert_or_assign(aside, ColumnText(text.get(), 2));
    sqlite3_reset(text.get());
    log::Warning("prefs: " + row.key + " in " + path + " is " + row.why + "; kept as stored under " + aside +
                 " and not used");
  }
  unusable.clear();
}

// Sorts every row into the cache or the unusable list. Only SQLITE_DONE counts as success; when a
// step fails part way, the rows read so far stay in the cache, and the callers clear it before
// trying again.
OpenStatus PrefsStore::Database::Load(Cache& cache) {
  Statement select;
  int rc = Prepare("SELECT key, kind, value FROM prefs", select);
  if (rc != SQLITE_OK) return Failure(rc);
  sqlite3_stmt* row = select.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    std::string key = ColumnText(row, 0);
    if (std::optional<std::string> why = UnusableBecause(row)) {
      // A copy already set aside is shown as its text, never set aside again.
      if (key.ends_with(kUnusableSuffix)) {
        cache.insert_or_assign(std::move(key), ColumnText(row, 2));
      } else {
        unusable.push_back({std::move(key), std::move(*why)});
      }
      continue;
    }
    // UnusableBecause has let through only the three known kinds, so the default here is String.
    switch (sqlite3_column_int(row, 1)) {
      case static_cast<int>(PrefKind::Int):
        cache.insert_or_assign(std::move(key), sqlite3_column_int(row, 2));
        break;
      case static_cast<int>(PrefKind::Float):
        // NULL is how a NaN comes back from the file. An integer in a real-number entry is
        // converted, so a stored 3 loads as 3.0f.
        cache.insert_or_assign(std::move(key), sqlite3_column_type(row, 2) == SQLITE_NULL
                                                   ? std::nanf("")
                                                   : static_cast<float>(sqlite3_column_double(row, 2)));
        break;
      default: cache.insert_or_assign(std::move(key), ColumnText(row, 2)); break;
    }
  }
  return rc == SQLITE_DONE ? OpenStatus::Ok : Failure(rc);
}

std::optional<std::string> PrefsStore::Database::Run(sqlite3_stmt* statement) {
  std::optional<std::string> failure;
  // The message is copied before the reset, while it still belongs to this step.
  if (sqlite3_step(statement) != SQLITE_DONE) failure = sqlite3_errmsg(db.get());
  // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
  // happens after a failure too.
  sqlite3_reset(statement);
  // The bound texts are the caller's and are about to go away.
  sqlite3_clear_bindings(statement);
  return failure;
}

std::optional<std::string> PrefsStore::Database::Exec(const char* sql) {
  if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  return std::string(sqlite3_errmsg(db.get()));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, PrefsAccess access, SavedDataWriter* writer) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error && !std::filesystem::exists(path)) {
    log::Error("prefs: cannot create folder " + folder.string() + " for " + path + ": " + error.message());
    return nullptr;
  }

  auto database = std::make_shared<Database>();
  database->filePath = path;
  Cache cache;
  OpenStatus status = database->Connect(path, cache, access);
  if (status == OpenStatus::Corrupt && !database->readOnly) {
    const std::string reason = database->error;
    // Closing normally would fold the journal into the damaged file and delete it; keep both
    // as found. The file must be closed before it moves.
    sqlite3_db_config(database->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database = std::make_shared<Database>();
    database->filePath = path;
    const std::string kept = sqlite_file::SetAside(path, error);
    if (kept.empty()) {
      log::Error("prefs: " + path + " is damaged (" + reason + ") and cannot be moved aside: " + error.message());
      return nullptr;
    }
    log::Error("prefs: " + path + " is damaged (" + reason + "); kept it as " + kept +
               " and started an empty store");
    cache.clear();
    status = database->Connect(path, cache, access);
  }
  if (status != OpenStatus::Ok) {
    log::Error("prefs: cannot open " + path + ": " + database->error);
    return nullptr;
  }
  if (database->readOnly && access == PrefsAccess::ReadWrite) {
    log::Warning("prefs: " + path + " cannot be written (" + database->error +
                 "); saved progress is read, and changes are kept for this session only");
  }
  database->KeepUnusable(path, cache);
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, std::move(database), writer));
  store->cache_ = std::move(cache);
  return store;
}

PrefsStore::PrefsStore(std::string path, std::shared_ptr<Database> database, SavedDataWriter* writer)
    : path_(std::move(path)),
      database_(std::move(database)),
      ownWriter_(writer ? nullptr : std::make_unique<SavedDataWriter>()),
      writer_(writer ? writer : ownWriter_.get()) {}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
  auto database = std::make_shared<Database>();
  database->readOnly = true;
  return std::unique_ptr<PrefsStore>(new PrefsStore("(memory)", std::move(database), nullptr));
}

// The file is closed by the writer, after the commits before it: closing folds the journal into
// the file, a write like any other. A writer of its own does all that before it goes.
PrefsStore::~PrefsStore() {
  writer_->Hand([database = std::move(database_)] {});
}

PrefsStore::Transaction::Transaction(PrefsStore* store) : store_(store) {
  if (store_) ++store_->openTransactions_;
}

PrefsStore::Transaction::~Transaction() {
  if (!store_ || --store_->openTransactions_ > 0) return;
  store_->SaveChanges();
  for (std::function<void()>& report : std::exchange(store_->reportsAfterTransaction_, {})) {
    store_->writer_->WhenDone(std::move(report));
  }
}

// Tells how opening ended. A single write that fails later is logged and does not change it.
bool PrefsStore::Writable() const { return !database_->readOnly; }

std::optional<PrefKind> PrefsStore::Kind(const std::string& key) const {
  const auto found = cache_.find(key);
  if (found == cache_.end()) return std::nullopt;
  // The cast holds because the static_asserts above tie each PrefKind to the variant index of its
  // type.
  return static_cast<PrefKind>(found->second.index());
}

// If "volume" holds the text "loud", the first call stores "volume~unusable" and returns true, and
// a second returns false. Once "volume" holds "max", the next call overwrites the copy and returns
// true again.
bool PrefsStore::KeepAside(const std::string& key) {
  const auto found = cache_.find(key);
  if (found == cache_.end()) return false;
  const std::string aside = key + std::string(kUnusableSuffix);
  const auto copy = cache_.find(aside);
  if (copy != cache_.end() && copy->second == found->second) return false;
  const Value value = found->second;  // the write below may move the map's nodes
  Write(aside, value);
  return true;
}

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
  Changed(key);
}

bool PrefsStore::HasKey(const std::string& key) const { return cache_.contains(key); }

void PrefsStore::DeleteKey(const std::string& key) {
  cache_.erase(key);
  Changed(key);
}

void PrefsStore::DeleteAll() {
  cache_.clear();
  if (!Writable()) return;
  // The wipe stands for every change before it.
  unsaved_.clear();
  unsavedWipe_ = true;
  if (openTransactions_ == 0) SaveChanges();
}

void PrefsStore::Changed(const std::string& key) {
  if (!Writable()) return;
  unsaved_.insert(key);
  if (openTransactions_ == 0) SaveChanges();
}

void PrefsStore::SaveChanges() {
  if (unsaved_.empty() && !unsavedWipe_) return;
  // The values as they are now: the file takes this moment's state, whatever memory holds by the
  // time the writer gets to it.
  Changes changes;
  changes.wipe = std::exchange(unsavedWipe_, false);
  for (const std::string& key : unsaved_) {
    const auto found = cache_.find(key);
    changes.keys.emplace(key, found == cache_.end() ? std::nullopt : std::optional<Value>(found->second));
  }
  unsaved_.clear();
  writer_->Hand([database = database_, changes = std::move(changes)]() mutable { database->Commit(std::move(changes)); });
}

void PrefsStore::WhenSaved(std::function<void()> report) {
  if (openTransactions_ > 0) {
    reportsAfterTransaction_.push_back(std::move(report));
    return;
  }
  writer_->WhenDone(std::move(report));
}

void PrefsStore::Save() { writer_->Drain(); }

void PrefsStore::Database::Commit(Changes changes) {
  refused.Take(std::move(changes));
  Changes all = std::exchange(refused, {});
  const bool several = all.Count() > 1;
  std::optional<std::string> failure;
  // Taking the write lock first makes a file held by another copy of the game fail here,
  // before anything is written, rather than halfway.
  if (several) failure = Exec("BEGIN IMMEDIATE");
  if (!failure && all.wipe) failure = Run(eraseAll.get());
  for (auto key = all.keys.begin(); !failure && key != all.keys.end(); ++key) failure = SaveKey(key->first, key->second);
  if (several && !failure) failure = Exec("COMMIT");
  if (!failure) return;
  // SQLite ends the transaction itself after some failures (a full disk) and not after others
  // (a refused row, a busy commit); one left open would swallow the next changes.
  if (sqlite3_get_autocommit(db.get()) == 0) Exec("ROLLBACK");
  LogUnsaved(all, *failure);
  refused = std::move(all);
}

std::optional<std::string> PrefsStore::Database::SaveKey(const std::string& key, const std::optional<Value>& value) {
  if (!value) {
    sqlite3_bind_text(eraseOne.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(eraseOne.get());
  }
  sqlite3_stmt* statement = upsert.get();
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
  std::visit(
      [statement](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, int>) {
          sqlite3_bind_int(statement, 3, held);
        } else if constexpr (std::is_same_v<T, float>) {
          sqlite3_bind_double(statement, 3, held);
        } else {
          sqlite3_bind_text(statement, 3, held.data(), static_cast<int>(held.size()), SQLITE_STATIC);
        }
      },
      *value);
  return Run(statement);
}

void PrefsStore::Database::LogUnsaved(const Changes& unsaved, const std::string& failure) const {
  std::string keys;
  for (const auto& [key, value] : unsaved.keys) keys += (keys.empty() ? "'" : ", '") + key + "'";
  if (!keys.empty()) keys = (unsaved.keys.size() > 1 ? "keys " : "key ") + keys;
  std::string what = unsaved.wipe ? "the deletion of every key" : "";
  if (!what.empty() && !keys.empty()) what += " and ";
  what += keys;
  const bool several = unsaved.Count() > 1;
  log::Error("prefs: could not save " + what + (several ? " together" : "") + " to " + filePath + ": " + failure +
             (several ? "; the file keeps none of them, and this run keeps them to save with the next change"
                      : "; this run keeps it to save with the next change"));
}

// Returns copies, so the list stays valid when the store changes. Entries set aside under
// kUnusableSuffix are included.
std::vector<PrefEntry> PrefsStore::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_) entries.push_back({key, static_cast<PrefKind>(value.index()), value});
  return entries;
}

}  // namespace engine
