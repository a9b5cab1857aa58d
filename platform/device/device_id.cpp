/*
 * Makes random UUIDs, checks their shape, and keeps one as the device id in a file of the data
 * folder. A stored id is returned only if its first line passes IsUuid; otherwise a new one is
 * drawn, written to a partial file and renamed into place. Storage errors are collected in one
 * error code and end in a warning, and the new id is returned either way.
 */
#include "platform/device/device_id.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "platform/scene/entropy.h"
#include "platform/scene/log.h"

namespace engine {

std::string NewUuid() {
  std::array<uint8_t, 16> bytes{};
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(entropy::Draw() & 0xFFu);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0Fu) | 0x40u);  // version 4
  // The top two bits become 10, so 0xFF turns into 0xBF and this digit is one of 8, 9, a or b.
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3Fu) | 0x80u);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where IsUuid
    // expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0Fu]);
  }
  return text;
}

// Checks the shape only, not the version or variant bits; upper-case hex is refused.
bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kDeviceIdFileName;
  if (std::ifstream in(file); in) {
    std::string stored;
    std::getline(in, stored);
    if (IsUuid(stored)) return stored;
    log::Warning("Device id file " + file.string() + " is damaged; a new device id replaces it");
  }
  const std::string id = NewUuid();
  // Written beside the final name and renamed, so a crash mid-write never leaves half an id.
  const std::filesystem::path partial = file.string() + ".partial";
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  {
    std::ofstream out(partial, std::ios::trunc);
    out << id << '\n';
    if (!out) error = std::make_error_code(std::errc::io_error);
  }
  if (!error) std::filesystem::rename(partial, file, error);
  if (error) {
    log::Warning("Device id could not be stored in " + file.string() + " (" + error.message() +
                 "); it holds for this run only");
    std::filesystem::remove(partial, error);
  }
  return id;
}

}  // namespace engine
