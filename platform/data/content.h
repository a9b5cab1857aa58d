#pragma once
// The packaged content root. Every read of packaged data goes through ContentFiles::Read, so a
// phone build can serve the same paths from its package instead of the file system.
//
// A resource path is relative, slash-separated and has no extension ("Maps/Map3"). Paths come
// from data, so they are checked before use: no absolute paths, no "..", no empty or hidden
// segments, nothing that could reach outside the root.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

bool IsValidResourcePath(std::string_view path);

class ContentFiles {
 public:
  explicit ContentFiles(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  // The bytes of `path` + `extension` (".json"), or nothing when the path is invalid or the
  // file cannot be read; the caller logs, since it knows what the file was for.
  std::optional<std::string> Read(std::string_view path, std::string_view extension) const;
  // Whether `path` + `extension` is a file, without reading it.
  bool Has(std::string_view path, std::string_view extension) const;
  // Resource paths (without extension) of the files with `extension` directly in `folder`,
  // sorted by name.
  std::vector<std::string> List(std::string_view folder, std::string_view extension) const;
  // Resource paths of the folders directly in `folder`, sorted by name.
  std::vector<std::string> Folders(std::string_view folder) const;

 private:
  std::filesystem::path root_;
};

}  // namespace engine
