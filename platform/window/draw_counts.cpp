#include "platform/window/draw_counts.h"

namespace engine {
namespace {

// One GL context per process, drawn from one thread: a single tally serves every renderer.
DrawCounts tally;

}  // namespace

void CountDraw(uint64_t triangles) {
  ++tally.draws;
  tally.triangles += triangles;
}

DrawCounts TakeDrawCounts() {
  const DrawCounts taken = tally;
  tally = {};
  return taken;
}

}  // namespace engine
