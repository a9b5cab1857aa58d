/*
 * Hashes a folder into one SHA-256 digest that depends on relative paths and file bytes, not on
 * where the folder lies.
 */
#include "apps/recording/content_hash.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "apps/recording/sha256.h"

namespace Orvane {

std::string ContentHash(const std::filesystem::path& content) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content, error)) {
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), content));
  }
  // Directory iteration has no set order, so without the sort the same content could hash
  // differently.
  std::sort(files.begin(), files.end());
  Sha256 hash;
  // A 3-byte a/b.txt feeds in its path, a zero byte, "3", a zero byte and then its bytes.
  for (const auto& file : files) {
    std::ifstream in(content / file, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = whole.str();
    // The length keeps a path's end from reading as the start of a file's bytes.
    hash.Update(file.generic_string() + '\0' + std::to_string(bytes.size()) + '\0');
    hash.Update(bytes);
  }
  return hash.FinishHex();
}

}  // namespace Orvane
