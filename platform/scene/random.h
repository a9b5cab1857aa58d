#pragma once
// Random numbers that one seed repeats on every platform. A run has one seed; each consumer
// draws from its own stream, made from that seed and the stream's name, so that a draw added in
// one place never shifts another's. The bits come from std::mt19937_64, which the standard
// specifies exactly; the mappings from bits to ranges are our own, because the standard
// distributions' results differ between standard libraries.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine::random {

// The seed of a run that names none.
inline constexpr uint64_t kDefaultSeed = 0x6f7276616e65ULL;

// The generator's seed of the stream `name` of the run seeded `runSeed`: nearby seeds and
// similar names give unrelated streams.
uint64_t StreamSeed(uint64_t runSeed, std::string_view name);

class Stream {
 public:
  Stream(uint64_t runSeed, std::string_view name);

  uint64_t Bits();
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float Value();
  // True with `probability`: never at 0 or below, always at 1 or above.
  bool Chance(double probability);
  // An index below `count`, which must not be 0.
  size_t Pick(size_t count);
  glm::vec3 InsideUnitSphere();

 private:
  // Below `span`, which must not be 0.
  uint64_t Below(uint64_t span);

  std::mt19937_64 generator_;
};

}  // namespace engine::random
