#pragma once
// The system's entropy, for what must differ between installations and sessions (device ids,
// session keys, the A/B draw, retry jitter), as opposed to the game's seeded random source.
// One port so that a recorded run can note every draw and its replay can give them back.
//
// Process-wide rather than per engine: its callers are free functions deep in the device facts
// and the services that no engine reaches, and only a replay or a recording (one per process)
// ever sets it.

#include <cstdint>
#include <functional>

namespace engine::entropy {

// One draw: the system's, or the source's while one is set; the observer hears it either way.
uint32_t Draw();

// Empty: back to the system's entropy.
void SetSource(std::function<uint32_t()> source);
// Empty: nobody hears the draws.
void SetObserver(std::function<void(uint32_t)> observer);

}  // namespace engine::entropy
