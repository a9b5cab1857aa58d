#pragma once
// The saved data a run starts from: the files of the data folder the game reads back (the
// progress, the session outbox with their write-ahead logs, the device id). A replay starts
// from the same, or its first frames would already differ.

#include <filesystem>
#include <vector>

#include "apps/recording/tape.h"

namespace Orvane {

// The files there are, as they are now.
std::vector<SavedFile> ReadSavedData(const std::filesystem::path& dataDir);
// Writes them into `dataDir`, which is made; false when one cannot be written.
bool WriteSavedData(const std::filesystem::path& dataDir, const std::vector<SavedFile>& files);
// Whether `name` is one of those files: a recording names no other.
bool IsSavedDataFile(const std::string& name);

}  // namespace Orvane
