/*
 * Gives each fuzz process a uniquely named temporary folder, reads resources from it, and removes
 * it on destruction.
 */
#include "tests/fuzz/fuzz_content.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/scene/log.h"

namespace engine::fuzz {
namespace {

std::filesystem::path MakeRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
  // mkdtemp fills in the X's in place, so `pattern` then holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  // Every input is bad data on purpose; its log lines would only slow the run down.
  log::SetConsole(false);
  return pattern;
}

}  // namespace

// Relies on root_ being declared before resources_, which is built from it.
FuzzContent::FuzzContent() : root_(MakeRoot()), resources_(ContentFiles(root_)) {}

FuzzContent::~FuzzContent() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FuzzContent::Write(std::string_view path, std::string_view extension, const uint8_t* data, size_t size) {
  std::filesystem::path file = root_ / std::filesystem::path(std::string(path));
  file += std::string(extension);
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are flushed before any
  // loader reads them.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  resources_.ClearCache();
}

}  // namespace engine::fuzz
