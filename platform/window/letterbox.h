#pragma once
// The game is laid out for one portrait reference screen; any other window shape shows it
// whole, as large as fits, centred between bars.

#include <glm/vec2.hpp>

namespace engine {

// In drawable pixels, origin at the bottom left as GL counts them.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

// The reference screen the game's layout and UI coordinates are written for.
inline constexpr int kReferenceWidth = 1248;
inline constexpr int kReferenceHeight = 2688;

// The largest reference-shaped viewport that fits a drawable of that size.
Viewport Letterbox(int drawableWidth, int drawableHeight);

// A window point (pixels from the top left, as window systems count, in drawable units) in
// reference pixels from the bottom left, y up; points on the bars fall outside the screen.
glm::vec2 ToReference(const Viewport& viewport, int drawableHeight, glm::vec2 point);

}  // namespace engine
