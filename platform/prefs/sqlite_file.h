#pragma once
// What the SQLite files of the data folder share: telling a damaged file from any other
// failure, and keeping a damaged file (with its journals) aside so a fresh one can take its
// place while nothing of the old one is lost.

#include <string>
#include <system_error>

namespace engine::sqlite_file {

// True for SQLite result codes that say the file is damaged or is no database.
bool IsCorruption(int resultCode);

// Moves the damaged file at `path` and its journal files aside, as
// "<path>.corrupt-<time>[-n]". The journals keep SQLite's "-wal" and "-shm" naming so the kept
// copy still opens with them; they must go too, or SQLite would replay the old journal into
// the fresh file. Returns the kept path, empty (with `error`) on failure.
std::string SetAside(const std::string& path, std::error_code& error);

}  // namespace engine::sqlite_file
