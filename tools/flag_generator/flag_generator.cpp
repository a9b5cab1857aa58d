// Draws one small flag per language of the translation tables, as PNG files named by the
// language code. The designs are plain geometry, so they stay recognisable at the size the
// language page shows them and need no artwork in the tree.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tools/common/png_folder.h"

namespace {

// The 3:2 shape is what makes x run to 1.5 in the designs; changing the ratio moves the right edge
// away from where they expect it.
constexpr int kWidth = 120;
constexpr int kHeight = 80;
// Samples per pixel side: edges of discs, stars and diagonals come out smooth.
constexpr int kSupersample = 4;

// Channels run from 0 to 1 and are floats, so that samples can be summed before rounding.
struct Colour {
  float r, g, b;
};

constexpr Colour kWhite{1.0f, 1.0f, 1.0f};
constexpr Colour kBlack{0.0f, 0.0f, 0.0f};

constexpr Colour Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// The design as a colour at a point: x in [0, 1.5], y in [0, 1] from the top.
using Design = std::function<Colour(float x, float y)>;

// Edges must ascend, and there is one colour more than the edges needed to separate them. With
// edges 0.5 and 1.0, t = 1.2 passes both and takes the last colour.
Colour Stripes(float t, const std::vector<Colour>& colours, const std::vector<float>& edges) {
  for (size_t i = 0; i < edges.size(); ++i) {
    if (t < edges[i]) return colours[i];
  }
  return colours.back();
}

// A five-pointed star with one point at `angle` (radians, 0 = up).
bool InStar(float x, float y, float cx, float cy, float radius, float angle) {
  std::array<std::array<float, 2>, 10> points{};
  // Ten corners, 36 degrees apart, alternate between the tips and the inner notches; 0.382 is the
  // ratio that gives a regular star its straight edges.
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? radius : radius * 0.382f;
    const float a = angle + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
    // y grows downwards, so subtracting the cosine makes angle 0 point up and larger angles turn
    // clockwise.
    points[static_cast<size_t>(i)] = {cx + r * std::sin(a), cy - r * std::cos(a)};
  }
  bool inside = false;
  // Even-odd test: each edge crossed to the right of the point flips the result. `j` trails `i`
  // and starts at the last corner, which closes the outline.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto& p = points[i];
    const auto& q = points[j];
    // The first half is true only when the edge's ends lie on different sides of y, so the
    // division never meets a horizontal edge.
    if ((p[1] > y) != (q[1] > y) && x < (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]) + p[0]) inside = !inside;
  }
  return inside;
}

Colour English(float x, float y) {
  const Colour blue = Rgb(1, 33, 105);
  const Colour red = Rgb(200, 16, 46);
  const float w = 1.5f;
  const float h = 1.0f;
  const float crossX = std::fabs(x - w / 2);
  const float crossY = std::fabs(y - h / 2);
  // The tests run from the top layer down: the upright cross covers the diagonals, and each red
  // band is tested before the wider white one that borders it.
  if (crossX < 0.1f || crossY < 0.1f) return red;
  if (crossX < 0.167f || crossY < 0.167f) return kWhite;
  const float length = std::hypot(w, h);
  // Distance to the nearer of the two corner-to-corner lines; dividing by their length turns the
  // cross products into the same units as the widths below.
  const float diagonal = std::min(std::fabs(x * h - y * w), std::fabs(x * h - (h - y) * w)) / length;
  if (diagonal < 0.035f) return red;
  if (diagonal < 0.1f) return kWhite;
  return blue;
}

Colour Portuguese(float x, float y) {
  const Colour green = Rgb(4, 106, 56);
  const Colour red = Rgb(218, 41, 28);
  const Colour yellow = Rgb(255, 225, 0);
  const float distance = std::hypot(x - 0.6f, y - 0.5f);
  // Discs are tested from the inside out, since the smaller lies within the larger. The white
  // patch is a rectangle inside the inner one.
  if (distance < 0.11f) return std::fabs(x - 0.6f) < 0.06f && std::fabs(y - 0.5f) < 0.07f ? kWhite : red;
  if (distance < 0.2f) return yellow;
  return x < 0.6f ? green : red;
}

Colour Chinese(float x, float y) {
  const Colour red = Rgb(238, 28, 37);
  const Colour yellow = Rgb(255, 255, 0);
  // The grid is 30 x 20 units; the small stars each point at the large one.
  const float unit = 1.0f / 20.0f;
  // Centre (5, 5) and radius 3 in grid units become (0.25, 0.25) and 0.15.
  if (InStar(x, y, 5 * unit, 5 * unit, 3 * unit, 0.0f)) return yellow;
  for (const auto& [sx, sy] : std::array<std::array<float, 2>, 4>{{{10, 2}, {12, 4}, {12, 7}, {10, 9}}}) {
    // The arguments are (dx, -dy) to match InStar's angle, clockwise from up. For the star at (10,
    // 2) that is atan2(-5, -3), about -2.11 radians, which points left and down.
    const float angle = std::atan2(5.0f - sx, -(5.0f - sy));
    if (InStar(x, y, sx * unit, sy * unit, unit, angle)) return yellow;
  }
  return red;
}

struct Flag {
  const char* code;
  Design design;
};

std::vector<Flag> Flags() {
  return {
      {"EN", English},
      {"FR", [](float x, float) { return Stripes(x, {Rgb(0, 85, 164), kWhite, Rgb(239, 65, 53)}, {0.5f, 1.0f}); }},
      {"ES", [](float, float y) {
         return Stripes(y, {Rgb(170, 21, 27), Rgb(241, 191, 0), Rgb(170, 21, 27)}, {0.25f, 0.75f});
       }},
      {"DE", [](float, float y) { return Stripes(y, {kBlack, Rgb(221, 0, 0), Rgb(255, 206, 0)}, {1 / 3.0f, 2 / 3.0f}); }},
      {"PT", Portuguese},
      {"IT", [](float x, float) { return Stripes(x, {Rgb(0, 146, 70), kWhite, Rgb(206, 43, 55)}, {0.5f, 1.0f}); }},
      {"RU", [](float, float y) { return Stripes(y, {kWhite, Rgb(0, 57, 166), Rgb(213, 43, 30)}, {1 / 3.0f, 2 / 3.0f}); }},
      {"JA", [](float x, float y) { return std::hypot(x - 0.75f, y - 0.5f) < 0.3f ? Rgb(188, 0, 45) : kWhite; }},
      {"ZH", Chinese},
  };
}

// Returns rows from the top, four bytes per pixel, averaging 16 samples for each.
std::vector<unsigned char> Draw(const Design& design) {
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth * kHeight * 4));
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          // The 0.5 puts each sample in the middle of its cell. Both axes are divided by the
          // height, so circles stay round and x reaches just under 1.5.
          const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSupersample) / kHeight;
          const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSupersample) / kHeight;
          const Colour c = design(x, y);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      const float samples = kSupersample * kSupersample;
      unsigned char* out = &pixels[static_cast<size_t>((py * kWidth + px) * 4)];
      // Rounds to nearest: an average of 0.5 is 127.5 and becomes 128. Designs must keep channels
      // within 0 to 1 for the result to fit a byte.
      out[0] = static_cast<unsigned char>(std::lround(sum.r / samples * 255.0f));
      out[1] = static_cast<unsigned char>(std::lround(sum.g / samples * 255.0f));
      out[2] = static_cast<unsigned char>(std::lround(sum.b / samples * 255.0f));
      out[3] = 255;
    }
  }
  return pixels;
}

}  // namespace

// Every flag is drawn before anything is handed on for writing, and the writer's result becomes
// the exit code.
int main(int argc, char** argv) {
  std::vector<tools::RgbaImage> images;
  for (const Flag& flag : Flags()) images.push_back({flag.code, kWidth, kHeight, Draw(flag.design)});
  return tools::WritePngFolder(argc, argv, images);
}
