#pragma once
// What each frame's work cost, gathered by a host for the executable's --stats line. A frame's
// time is the engine's frame (and, in a window, its drawing), never the wait for the display's
// swap, so the figures say what the game costs rather than what the screen's rate is.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  // Runs `frame` and records how long it took.
  template <class Frame>
  void Time(Frame&& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  void Add(double seconds);
  // The draw calls and triangles of one drawn frame.
  void AddDraws(uint64_t draws, uint64_t triangles);

  uint64_t Frames() const { return seconds_.size(); }
  // "stats frames N p50_ms X p99_ms X max_ms X over_16ms N over_500us N", milliseconds to three
  // decimals,
  // and " draws N triangles N" (means per drawn frame) when frames were drawn.
  std::string Line() const;

 private:
  std::vector<float> seconds_;
  uint64_t drawnFrames_ = 0;
  uint64_t draws_ = 0;
  uint64_t triangles_ = 0;
};

}  // namespace engine
