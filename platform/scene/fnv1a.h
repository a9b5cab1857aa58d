#pragma once
// FNV-1a, the 64-bit hash of bytes: small and fixed by its definition, so it gives the same value
// with every compiler and standard library (std::hash does not), for whatever must agree across
// platforms: stream seeds made from names, digests of a game's state.

#include <cstdint>
#include <string_view>

namespace engine {

class Fnv1a {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) AddByte(static_cast<uint8_t>(c));
  }
  // Byte by byte from the lowest, so the hash does not depend on the machine's byte order.
  void Add(int64_t value) {
    for (int shift = 0; shift < 64; shift += 8) AddByte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> shift));
  }
  uint64_t Value() const { return hash_; }

 private:
  void AddByte(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3ULL;
  }
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace engine
