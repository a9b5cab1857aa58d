#include "platform/scene/random.h"

#include <cassert>

#include "platform/scene/fnv1a.h"

namespace engine::random {
namespace {

__extension__ typedef unsigned __int128 Uint128;

// splitmix64's output function: every input bit reaches every output bit, so seeds 1 and 2
// start unrelated generators.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t StreamSeed(uint64_t runSeed, std::string_view name) {
  Fnv1a nameHash;
  nameHash.Add(name);
  return Mix(runSeed ^ Mix(nameHash.Value()));
}

Stream::Stream(uint64_t runSeed, std::string_view name) : generator_(StreamSeed(runSeed, name)) {}

uint64_t Stream::Bits() { return generator_(); }

uint64_t Stream::Below(uint64_t span) {
  assert(span > 0);
  // Multiply-shift keeps the bias below 2^-32 for any span an int can have.
  return static_cast<uint64_t>((static_cast<Uint128>(Bits()) * span) >> 64);
}

int Stream::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

size_t Stream::Pick(size_t count) { return static_cast<size_t>(Below(count)); }

float Stream::Value() {
  // 24 random bits over 2^24 - 1 reach both ends exactly.
  return static_cast<float>(Bits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Stream::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

bool Stream::Chance(double probability) {
  // 53 bits over 2^53 lie in [0, 1): below a probability of 1 always, below 0 never.
  return static_cast<double>(Bits() >> 11) * 0x1.0p-53 < probability;
}

glm::vec3 Stream::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f) return point;
  }
}

}  // namespace engine::random
