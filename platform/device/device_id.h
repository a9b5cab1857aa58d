#pragma once
// The device identifier: a random version-4 UUID made on the first run and kept in a file of
// the data folder. It is no hardware serial, so it goes with the installation (wiping the
// data folder makes a new one), which is all the services' device key needs.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

inline constexpr const char* kDeviceIdFileName = "device_id";

// A fresh random version-4 UUID, lower-case 8-4-4-4-12. Drawn from the system's entropy, not
// the seedable game random source: seeded runs must still tell installations apart.
std::string NewUuid();
bool IsUuid(std::string_view text);

// The identifier stored in `dataDir`, made and stored on the first call. A missing, unreadable
// or damaged file gives a new identifier; when it cannot be written the identifier still
// holds for this run and a warning says so.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

}  // namespace engine
