#pragma once
// A fingerprint of a content folder: every file's path and bytes, in path order. A recording
// replays only on the content it was made with; another map or template would play another game.

#include <filesystem>
#include <string>

namespace Orvane {

std::string ContentHash(const std::filesystem::path& content);

}  // namespace Orvane
