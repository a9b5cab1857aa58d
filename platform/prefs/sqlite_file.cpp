#include "platform/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace engine::sqlite_file {

bool IsCorruption(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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
