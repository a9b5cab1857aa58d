#pragma once
// Identifiers and draws that must differ between installations and sessions: from the
// system's entropy, never from the game's seeded random source, so a seeded autoplay run
// still gives every session its own key and every installation its own A/B draw.

#include <string>

namespace Orvane::Velmora {

// A random version-4 UUID: 32 lower-case hexadecimal digits in groups 8-4-4-4-12.
std::string NewUuidV4();
// Uniform in [0, 1): never 1, so that every draw lands in a group.
double DrawUnitInterval();

}  // namespace Orvane::Velmora
