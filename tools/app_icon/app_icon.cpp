// Draws the desktop icon of the package: the runner's track seen from behind the player, a
// beige road narrowing towards a green finish wall under a blue sky, on a rounded square.
// Plain geometry, supersampled, so the edges stay smooth at the sizes desktops shrink it to.
// The web app's install icons are the same design drawn at the sizes browsers ask for, rather
// than the desktop icon rescaled.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/common/png_folder.h"

namespace {

constexpr int kDesktopSize = 256;
constexpr int kSupersample = 4;

using Rgba = std::array<float, 4>;

constexpr Rgba kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Rgba kSkyTop{0.36f, 0.62f, 0.90f, 1.0f};
constexpr Rgba kSkyLow{0.62f, 0.80f, 0.95f, 1.0f};
constexpr Rgba kGrass{0.42f, 0.66f, 0.36f, 1.0f};
constexpr Rgba kRoad{0.96f, 0.90f, 0.76f, 1.0f};
constexpr Rgba kWall{0.35f, 0.72f, 0.44f, 1.0f};
constexpr Rgba kRunner{0.16f, 0.42f, 0.86f, 1.0f};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  Rgba mixed{};
  for (size_t i = 0; i < 4; ++i) mixed[i] = a[i] + (b[i] - a[i]) * t;
  return mixed;
}

// The design at a point: x and y in [0, 1] from the top left.
Rgba Icon(float x, float y) {
  // A rounded square: outside the corner circles is transparent.
  constexpr float kCorner = 0.18f;
  const float cx = std::clamp(x, kCorner, 1.0f - kCorner);
  const float cy = std::clamp(y, kCorner, 1.0f - kCorner);
  if (std::hypot(x - cx, y - cy) > kCorner) return kClear;

  constexpr float kHorizon = 0.42f;
  if (y < kHorizon) return Mix(kSkyTop, kSkyLow, y / kHorizon);
  // The road widens from the horizon to the bottom edge.
  const float depth = (y - kHorizon) / (1.0f - kHorizon);
  const float halfWidth = 0.08f + 0.40f * depth;
  const bool onRoad = std::abs(x - 0.5f) < halfWidth;
  // The finish wall stands across the far end of the road.
  if (onRoad && depth < 0.16f && std::abs(x - 0.5f) < 0.15f) return kWall;
  // The runner: a disc of a body with a smaller head, on the road near the viewer.
  if (std::hypot(x - 0.5f, y - 0.80f) < 0.09f || std::hypot(x - 0.5f, y - 0.66f) < 0.055f) return kRunner;
  return onRoad ? kRoad : kGrass;
}

std::vector<unsigned char> Draw(int size) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgba sum{};
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const float x = (static_cast<float>(px) + (sx + 0.5f) / kSupersample) / size;
          const float y = (static_cast<float>(py) + (sy + 0.5f) / kSupersample) / size;
          const Rgba colour = Icon(x, y);
          // Colour weighted by coverage, so transparent samples do not darken the edge.
          for (size_t i = 0; i < 3; ++i) sum[i] += colour[i] * colour[3];
          sum[3] += colour[3];
        }
      }
      unsigned char* out = &pixels[static_cast<size_t>((py * size + px) * 4)];
      for (size_t i = 0; i < 3; ++i) {
        const float value = sum[3] > 0.0f ? sum[i] / sum[3] : 0.0f;
        out[i] = static_cast<unsigned char>(std::lround(value * 255.0f));
      }
      out[3] = static_cast<unsigned char>(std::lround(sum[3] / (kSupersample * kSupersample) * 255.0f));
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv,
                               {{"orvane-runner", kDesktopSize, kDesktopSize, Draw(kDesktopSize)},
                                {"orvane-runner-192", 192, 192, Draw(192)},
                                {"orvane-runner-512", 512, 512, Draw(512)}});
}
