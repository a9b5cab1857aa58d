#pragma once
// The one source of random numbers. Everything that draws goes through it, so that setting
// the seed (tests, the autoplay demo) makes a run repeat exactly. The mappings from raw bits
// to ranges are our own rather than the standard distributions, whose results differ
// between standard libraries.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine::random {

void Seed(uint64_t seed);
uint64_t Bits();
// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// A float in [0, 1].
float Value();
glm::vec3 InsideUnitSphere();

}  // namespace engine::random
