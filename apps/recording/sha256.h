#pragma once
// SHA-256 (FIPS 180-4), for the recording's trailer and the content folder's fingerprint: a
// damaged or truncated recording, or content that differs by one byte, must not pass.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
  std::string FinishHex();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pendingSize_ = 0;
  uint64_t totalBytes_ = 0;
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace Orvane
