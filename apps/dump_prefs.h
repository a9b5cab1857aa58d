#pragma once
// --dump-prefs: every saved entry, one a line, as key<TAB>kind<TAB>value, sorted by key.

#include <filesystem>

namespace Orvane {

// The process's exit code: 1 when the store cannot be opened.
int DumpPrefs(const std::filesystem::path& dataDir);

}  // namespace Orvane
