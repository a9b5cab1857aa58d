// Draws one icon per power for the upgrade cards, white with alpha so that each card's stone
// colour tints it: a flame for Soul, a clock for Time, a cut gem for Reality, a four-pointed star
// for Space, an eye for Mind and a lightning bolt for Power. Shapes, not letters, so they read
// the same in every language.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/common/png_folder.h"
#include "tools/common/sprite_design.h"

namespace {

using tools::DesignPixel;
using tools::Smooth;

constexpr int kSize = 256;
constexpr DesignPixel kClear{1.0f, 0.0f};

DesignPixel Solid(float shade = 1.0f) { return {shade, 1.0f}; }

// Inside the polygon of `points` (even-odd rule).
template <size_t N>
bool Inside(const std::array<std::array<float, 2>, N>& points, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

DesignPixel Soul(float x, float y) {
  // A flame: a disc below, narrowing to a point above, with a paler heart.
  const float body = y < -0.15f ? std::hypot(x, y + 0.15f) - 0.62f
                                : std::abs(x) - 0.62f * (1.0f - Smooth(-0.15f, 0.9f, y)) * std::sqrt(std::max(0.0f, 1.0f - (y + 0.15f) * 0.2f));
  if (body > 0.0f || y > 0.9f) return kClear;
  const float heart = std::hypot(x, (y + 0.25f) * 0.8f);
  return Solid(heart < 0.28f ? 0.8f : 1.0f);
}

DesignPixel Time(float x, float y) {
  const float r = std::hypot(x, y);
  if (r > 0.92f) return kClear;
  if (r > 0.74f) return Solid();
  // Hands at ten past two: the short one up and right, the long one right.
  const float angle = std::numbers::pi_v<float> / 3.0f;
  const float along = x * std::cos(angle) + y * std::sin(angle);
  const float across = -x * std::sin(angle) + y * std::cos(angle);
  const bool hourHand = along > -0.05f && along < 0.42f && std::abs(across) < 0.08f;
  const bool minuteHand = x > -0.05f && x < 0.6f && std::abs(y) < 0.07f;
  if (hourHand || minuteHand || r < 0.11f) return Solid();
  return {1.0f, 0.18f};
}

DesignPixel Reality(float x, float y) {
  // A cut gem: a table on top, a point below, the facets in two shades.
  constexpr std::array<std::array<float, 2>, 5> kGem{{{-0.85f, 0.25f}, {-0.45f, 0.7f}, {0.45f, 0.7f}, {0.85f, 0.25f}, {0.0f, -0.85f}}};
  if (!Inside(kGem, x, y)) return kClear;
  if (y > 0.25f) return Solid(0.82f);
  return Solid(x < 0.0f ? 1.0f : 0.88f);
}

DesignPixel Space(float x, float y) {
  // Four points on the axes, the edges curving in between.
  const float ax = std::abs(x);
  const float ay = std::abs(y);
  if (std::sqrt(ax) + std::sqrt(ay) > std::sqrt(0.95f)) return kClear;
  return Solid(std::hypot(x, y) < 0.18f ? 0.8f : 1.0f);
}

DesignPixel Mind(float x, float y) {
  // An eye: a lens of two arcs, an iris and a pupil cut out of it.
  const float lens = std::abs(y) - 0.55f * (1.0f - (x * x) / (0.9f * 0.9f));
  if (std::abs(x) > 0.9f || lens > 0.0f) return kClear;
  const float r = std::hypot(x, y);
  if (r < 0.14f) return kClear;
  if (r < 0.36f) return Solid(0.75f);
  return Solid();
}

DesignPixel Power(float x, float y) {
  constexpr std::array<std::array<float, 2>, 6> kBolt{{{0.25f, 0.95f}, {-0.55f, -0.05f}, {-0.02f, -0.05f},
                                                       {-0.3f, -0.95f}, {0.6f, 0.15f}, {0.05f, 0.15f}}};
  return Inside(kBolt, x, y) ? Solid() : kClear;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv, {{"PowerSoul", kSize, kSize, tools::DrawDesign(kSize, Soul)},
                                            {"PowerTime", kSize, kSize, tools::DrawDesign(kSize, Time)},
                                            {"PowerReality", kSize, kSize, tools::DrawDesign(kSize, Reality)},
                                            {"PowerSpace", kSize, kSize, tools::DrawDesign(kSize, Space)},
                                            {"PowerMind", kSize, kSize, tools::DrawDesign(kSize, Mind)},
                                            {"PowerPower", kSize, kSize, tools::DrawDesign(kSize, Power)}});
}
