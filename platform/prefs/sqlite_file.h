#pragma once
// What the SQLite files of the data folder share: their handles, how they are opened for
// writing and checked, telling a damaged file from any other failure, and keeping a damaged
// file (with its journals) aside so a fresh one can take its place while nothing of the old one
// is lost.

#include <memory>
#include <string>
#include <system_error>

#include <sqlite3.h>

namespace engine::sqlite_file {

// Owning handles: the connection closes and the statement is finalized when they go.
struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

// How opening a file ended. Each file answers them in its own way: a damaged one is set aside
// and replaced, one that cannot be written is opened read-only or kept in memory.
enum class OpenStatus { Ok, Corrupt, Locked, Failed };

// Sorts a failed result code, with SQLite's message for it (from `db` when there is one) put in
// `error`.
OpenStatus Classify(sqlite3* db, int resultCode, std::string& error);
// Prepares `sql` on `db` for repeated use; returns the result code.
int Prepare(sqlite3* db, const char* sql, Statement& statement);
// Asks SQLite whether the file is whole: Ok, Corrupt with its verdict in `error`, or the failure.
OpenStatus QuickCheck(sqlite3* db, std::string& error);
// A text column of the current row; empty for NULL.
std::string ColumnText(sqlite3_stmt* row, int column);

// True for SQLite result codes that say the file is damaged or is no database.
bool IsCorruption(int resultCode);
// True for SQLite result codes that say the file or its folder cannot be written.
bool IsLocked(int resultCode);

// What `OpenForWriting` gives for a file SQLite could open only read-only.
inline constexpr int kWriteProtected = -1;

// Opens (or creates) `path` for writing, as every file of the data folder is kept: a short wait
// for another running copy of the game that holds the write lock, and the WAL journal with
// synchronous=NORMAL, so a commit survives a killed process though not a power loss (guarding
// against that would cost a full sync on every write). SQLite quietly opens a write-protected
// file read-only, and every write would then fail: that comes back as `kWriteProtected`.
// Otherwise an SQLite result code; `*db` is set even on failure, for its message.
int OpenForWriting(const std::string& path, sqlite3** db);

// The file as a URI that opens it read-only. `immutable` also skips the shared-memory file,
// which a folder that cannot be written cannot hold; the journal is then not read.
std::string ReadOnlyUri(const std::string& path, bool immutable);

// Moves the damaged file at `path` and its journal files aside, as
// "<path>.corrupt-<time>[-n]". The journals keep SQLite's "-wal" and "-shm" naming so the kept
// copy still opens with them; they must go too, or SQLite would replay the old journal into
// the fresh file. Returns the kept path, empty (with `error`) on failure.
std::string SetAside(const std::string& path, std::error_code& error);

}  // namespace engine::sqlite_file
