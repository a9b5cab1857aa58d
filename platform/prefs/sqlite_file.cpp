#include "platform/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace engine::sqlite_file {

bool IsCorruption(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLocked(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

int OpenForWriting(const std::string& path, sqlite3** db) {
  const int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return rc;
  if (sqlite3_db_readonly(*db, "main") == 1) return kWriteProtected;
  sqlite3_busy_timeout(*db, 250);
  return sqlite3_exec(*db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
}

std::string ReadOnlyUri(const std::string& path, bool immutable) {
  // These characters would end the path part of the URI.
  std::string uri = "file:";
  for (const char c : path) {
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
