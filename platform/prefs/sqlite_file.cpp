/*
 * Opens, checks, classifies and sets aside SQLite files, in free functions that keep no state of
 * their own. Failed result codes pass through Classify, which turns them into an OpenStatus, and
 * QuickCheck answers in the same terms. OpenForWriting prepares a writable connection and ties its
 * commits to saved_files, while ReadOnlyUri and SetAside serve files that cannot be used that way.
 */
#include "platform/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/prefs/saved_files.h"

namespace engine::sqlite_file {

bool IsCorruption(int resultCode) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, SQLITE_CORRUPT.
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLocked(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

OpenStatus Classify(sqlite3* db, int resultCode, std::string& error) {
  error = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
  if (IsCorruption(resultCode)) return OpenStatus::Corrupt;
  return IsLocked(resultCode) ? OpenStatus::Locked : OpenStatus::Failed;
}

int Prepare(sqlite3* db, const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  // On failure `raw` is null, so the handle ends up empty and whatever it held before is
  // finalized.
  statement.reset(raw);
  return rc;
}

OpenStatus QuickCheck(sqlite3* db, std::string& error) {
  Statement check;
  int rc = Prepare(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return Classify(db, rc, error);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return Classify(db, rc, error);
  // The text belongs to the statement, so it is copied into `error` before `check` finalizes it.
  // Only the first row is read: a whole file gives the single row "ok".
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict != nullptr && std::string_view(verdict) == "ok") return OpenStatus::Ok;
  error = std::string("quick_check: ") + (verdict != nullptr ? verdict : "no verdict");
  return OpenStatus::Corrupt;
}

std::string ColumnText(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  // The byte count is asked for after the text, since fetching the text may convert the value and
  // change its size. Passing it on keeps embedded zeros.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

int OpenForWriting(const std::string& path, sqlite3** db) {
  // Full mutex: a file may be read on the frame thread while the data folder's writer commits.
  const int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) return rc;
  // This is no SQLite code: Classify would mask -1 to 255 and answer Failed, so it has to be
  // tested for before that.
  if (sqlite3_db_readonly(*db, "main") == 1) return kWriteProtected;
  sqlite3_busy_timeout(*db, 250);
  sqlite3_commit_hook(
      *db, [](void*) {
        saved_files::Committed();
        return 0;  // the commit goes ahead
      },
      nullptr);
  return sqlite3_exec(*db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
}

std::string ReadOnlyUri(const std::string& path, bool immutable) {
  // These characters would end the path part of the URI.
  std::string uri = "file:";
  for (const char c : path) {
    // Escaping '%' itself keeps a literal "%41" in a name from being read as "A". '?' is 0x3F, so
    // "a?b" becomes "file:a%3Fb".
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string SetAside(const std::string& path, std::error_code& error) {
  const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
  std::string kept = base;
  // A second file set aside within the same second finds the name taken and gets "-2".
  for (int attempt = 2; std::filesystem::exists(kept); ++attempt) kept = base + "-" + std::to_string(attempt);
  std::filesystem::rename(path, kept, error);
  if (error) return {};
  for (const char* journal : {"-wal", "-shm"}) {
    if (!std::filesystem::exists(path + journal)) continue;
    std::filesystem::rename(path + journal, kept + journal, error);
    if (error) return {};
  }
  return kept;
}

}  // namespace engine::sqlite_file
