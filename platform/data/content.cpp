/*
 * Maps resource paths to files and folders under `root_` and reads or lists them. Each method
 * first puts its argument through IsValidResourcePath, then joins it to the root. A refused path
 * gives the same empty result as an absent file: nullopt, false or an empty list. Listings come
 * back prefixed with the folder asked for, so they are relative to the root too.
 */
#include "platform/data/content.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace engine {

bool IsValidResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  // "Maps/Map3" gives "Maps" (slash 4), then "Map3" (slash 9, the size); start becomes 10 and the
  // loop ends.
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, slash - start);
    // The leading-dot test covers ".", ".." and hidden names at once; "a//b" fails on its empty
    // middle segment.
    if (segment.empty() || segment.front() == '.') return false;
    for (const char c : segment) {
      if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ContentFiles::Read(std::string_view path, std::string_view extension) const {
  if (!IsValidResourcePath(path)) return std::nullopt;
  std::filesystem::path file = root_ / std::filesystem::path(std::string(path));
  // Appended rather than set with replace_extension, which would turn "v1.2" into "v1.json"
  // instead of "v1.2.json".
  file += std::string(extension);
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  // Read in one go into a string of the file's size: copied through a string stream, each read
  // grew and copied its buffer again and again, the fonts' megabytes most of all.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  std::string bytes(size, '\0');
  stream.read(bytes.data(), static_cast<std::streamsize>(size));
  if (stream.bad()) return std::nullopt;
  // A file that shrank after it was measured sets eof and fail but not bad, so the unread tail of
  // zeros is cut here.
  bytes.resize(static_cast<size_t>(stream.gcount()));
  return bytes;
}

bool ContentFiles::Has(std::string_view path, std::string_view extension) const {
  if (!IsValidResourcePath(path)) return false;
  std::filesystem::path file = root_ / std::filesystem::path(std::string(path));
  file += std::string(extension);
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

std::vector<std::string> ContentFiles::List(std::string_view folder, std::string_view extension) const {
  std::vector<std::string> paths;
  // An empty folder means the root itself, which IsValidResourcePath would refuse.
  if (!folder.empty() && !IsValidResourcePath(folder)) return paths;
  std::error_code error;
  const std::filesystem::path directory = root_ / std::filesystem::path(std::string(folder));
  // With `error` passed, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (!entry.is_regular_file(error) || entry.path().extension() != extension) continue;
    const std::string stem = entry.path().stem().string();
    if (stem.empty() || stem.front() == '.') continue;
    paths.push_back(folder.empty() ? stem : std::string(folder) + "/" + stem);
  }
  // Directory order is unspecified; sorting makes it repeatable, character by character, so
  // "Map10" precedes "Map2".
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> ContentFiles::Folders(std::string_view folder) const {
  std::vector<std::string> paths;
  if (!folder.empty() && !IsValidResourcePath(folder)) return paths;
  std::error_code error;
  const std::filesystem::path directory = root_ / std::filesystem::path(std::string(folder));
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    // The whole filename, not the stem: a folder "v1.2" keeps its ".2".
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory(error) || name.empty() || name.front() == '.') continue;
    paths.push_back(folder.empty() ? name : std::string(folder) + "/" + name);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace engine
