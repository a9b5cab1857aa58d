#pragma once
// Draw calls and triangles sent to GL since they were last taken: each place that draws counts
// what it sends, and the window host takes the sums once per frame for the frame statistics.

#include <cstdint>

namespace engine {

struct DrawCounts {
  uint64_t draws = 0;
  uint64_t triangles = 0;
};

void CountDraw(uint64_t triangles);
// The counts since the last call, which start again from zero.
DrawCounts TakeDrawCounts();

}  // namespace engine
