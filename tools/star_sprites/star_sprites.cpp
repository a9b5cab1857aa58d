// Draws the rating prompt's two stars as white PNGs with alpha, so the UI colour tints them: a
// filled star and the same star as an outline. Supersampled geometry, so the points stay sharp
// at any size the canvas scales them to:
//   orvane-star-sprites content/Sprites

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/common/png_folder.h"

namespace {

constexpr int kSize = 256;
constexpr int kSupersample = 4;
constexpr double kPi = 3.14159265358979323846;
constexpr double kOuter = 0.95;   // of the half size, the points
constexpr double kInner = 0.42;   // the notches between them
constexpr double kOutline = 0.09;  // the outline's width

struct Point {
  double x, y;
};

// The ten corners, the first point straight up.
std::array<Point, 10> Corners() {
  std::array<Point, 10> corners{};
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? kOuter : kInner;
    const double angle = kPi / 2 + i * kPi / 5;
    corners[static_cast<size_t>(i)] = {radius * std::cos(angle), radius * std::sin(angle) - 0.05};
  }
  return corners;
}

bool Inside(const std::array<Point, 10>& polygon, Point p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

double EdgeDistance(const std::array<Point, 10>& polygon, Point p) {
  double best = 1e9;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[j], b = polygon[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
  }
  return best;
}

tools::RgbaImage Draw(const char* name, bool filled) {
  const std::array<Point, 10> star = Corners();
  tools::RgbaImage image{name, kSize, kSize, std::vector<unsigned char>(kSize * kSize * 4)};
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      int covered = 0;
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const Point p{((column + (sx + 0.5) / kSupersample) / kSize) * 2 - 1,
                        1 - ((row + (sy + 0.5) / kSupersample) / kSize) * 2};
          const bool inside = Inside(star, p);
          if (filled ? inside : (inside && EdgeDistance(star, p) < kOutline)) ++covered;
        }
      }
      unsigned char* px = &image.pixels[static_cast<size_t>((row * kSize + column) * 4)];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<unsigned char>(255 * covered / (kSupersample * kSupersample));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv, {Draw("StarFull", true), Draw("StarEmpty", false)});
}
