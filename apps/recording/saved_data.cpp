/*
 * Copies a fixed set of files between the data folder and memory, and tells whether a name belongs
 * to that set. Names() is the one list that reading and checking share, so a file added there is
 * recorded and also accepted on replay.
 */
#include "apps/recording/saved_data.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/engine.h"
#include "platform/device/device_id.h"
#include "services/monetisation/session_outbox.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

const std::array<std::string, 5>& Names() {
  // A write-ahead log can hold committed writes that are not yet in its main file, so both are
  // listed.
  static const std::array<std::string, 5> names{
      engine::Engine::kPrefsFileName, std::string(engine::Engine::kPrefsFileName) + "-wal",
      Orvane::Velmora::SessionOutbox::kFileName, std::string(Orvane::Velmora::SessionOutbox::kFileName) + "-wal",
      engine::kDeviceIdFileName};
  return names;
}

}  // namespace

std::vector<SavedFile> ReadSavedData(const fs::path& dataDir) {
  std::vector<SavedFile> files;
  for (const std::string& name : Names()) {
    std::ifstream in(dataDir / name, std::ios::binary);
    // A file that is not there is skipped; an empty one is kept, with empty bytes.
    if (!in) continue;
    std::ostringstream whole;
    whole << in.rdbuf();
    files.push_back({name, whole.str()});
  }
  return files;
}

bool WriteSavedData(const fs::path& dataDir, const std::vector<SavedFile>& files) {
  std::error_code error;
  fs::create_directories(dataDir, error);
  if (error) return false;
  for (const SavedFile& file : files) {
    std::ofstream out(dataDir / file.name, std::ios::binary | std::ios::trunc);
    out << file.bytes;
    if (!out) return false;
  }
  return true;
}

bool IsSavedDataFile(const std::string& name) {
  return std::find(Names().begin(), Names().end(), name) != Names().end();
}

}  // namespace Orvane
