#pragma once
// The platform's per-user folder for this game's saved data.

#include <filesystem>
#include <optional>

namespace engine {

// Created if missing; nothing when the platform has none (no home folder).
std::optional<std::filesystem::path> PreferenceFolder();

}  // namespace engine
