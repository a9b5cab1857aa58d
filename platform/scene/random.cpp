/*
 * Raw 64-bit draws from one shared engine are mapped to ranges here, so each draw moves the
 * sequence on for whoever draws next.
 */
#include "platform/scene/random.h"

#include <random>

namespace engine::random {
namespace {

__extension__ typedef unsigned __int128 Uint128;

std::mt19937_64& Engine() {
  static std::mt19937_64 engine{0x6f7276616e65ULL};
  return engine;
}

}  // namespace

void Seed(uint64_t seed) { Engine().seed(seed); }

uint64_t Bits() { return Engine()(); }

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting: from INT_MIN to INT_MAX the span is 2^32 - 1, which an int cannot
  // hold.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the bias below 2^-32 for any span an int can have.
  const uint64_t offset = static_cast<uint64_t>((static_cast<Uint128>(Bits()) * span) >> 64);
  return static_cast<int>(minInclusive + static_cast<int64_t>(offset));
}

float Value() {
  // 24 random bits over 2^24 - 1 reach both ends exactly.
  return static_cast<float>(Bits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec3 InsideUnitSphere() {
  for (;;) {
    // Braces fix the draw order as x, y, z, which a repeatable run needs.
    const glm::vec3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Corners of the cube are redrawn, so a point takes a varying number of draws.
    if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f) return point;
  }
}

}  // namespace engine::random
