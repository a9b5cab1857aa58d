#pragma once
// A content folder of a fuzz target's own, made once per process: loaders read files, so each
// input is written where the loader will look, and the cache is cleared so it is read again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/data/resources.h"

namespace engine::fuzz {

class FuzzContent {
 public:
  FuzzContent();
  ~FuzzContent();
  FuzzContent(const FuzzContent&) = delete;
  FuzzContent& operator=(const FuzzContent&) = delete;

  // Writes the input as `path` + `extension` and forgets every loaded resource.
  void Write(std::string_view path, std::string_view extension, const uint8_t* data, size_t size);
  Resources& GetResources() { return resources_; }

 private:
  std::filesystem::path root_;
  Resources resources_;
};

}  // namespace engine::fuzz
