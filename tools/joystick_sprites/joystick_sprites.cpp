// Draws the two images of the on-screen joystick as white PNGs with alpha, so the UI colour
// tints them: the base, a ring with a faint fill, and the knob, a disc with a soft rim and a
// highlight towards the top. Plain geometry, supersampled, so the edges stay smooth at any size
// the canvas scales them to.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/png_folder.h"

namespace {

constexpr int kSize = 256;
constexpr int kSupersample = 4;

struct Pixel {
  float luminance;  // 0..1 of white
  float alpha;      // 0..1
};

// The design at a point: x and y in [-1, 1] from the centre, y up.
using Design = std::function<Pixel(float x, float y)>;

float Smooth(float edge0, float edge1, float value) {
  const float t = std::clamp((value - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Pixel Base(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r > 1.0f) return {1.0f, 0.0f};
  // A bright ring near the edge over a faint disc, fading a little towards the centre.
  const float ring = r > 0.86f && r <= 0.98f ? 0.85f : 0.0f;
  const float fill = 0.18f + 0.10f * r;
  return {1.0f, std::max(ring, fill)};
}

Pixel Knob(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r > 0.98f) return {1.0f, 0.0f};
  // Lit from above: brighter in the upper half, a darker rim to lift it off the base.
  const float light = 0.80f + 0.20f * Smooth(-0.6f, 0.8f, y);
  const float rim = 1.0f - 0.25f * Smooth(0.80f, 0.98f, r);
  return {light * rim, 1.0f};
}

std::vector<unsigned char> Draw(const Design& design) {
  std::vector<unsigned char> pixels(static_cast<size_t>(kSize * kSize * 4));
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      float light = 0.0f;
      float alpha = 0.0f;
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const float x = ((static_cast<float>(px) + (sx + 0.5f) / kSupersample) / kSize) * 2.0f - 1.0f;
          const float y = 1.0f - ((static_cast<float>(py) + (sy + 0.5f) / kSupersample) / kSize) * 2.0f;
          const Pixel p = design(x, y);
          light += p.luminance * p.alpha;
          alpha += p.alpha;
        }
      }
      const float samples = kSupersample * kSupersample;
      // Colour weighted by coverage, so transparent samples do not darken the edge.
      const float value = alpha > 0.0f ? light / alpha : 1.0f;
      unsigned char* out = &pixels[static_cast<size_t>((py * kSize + px) * 4)];
      out[0] = out[1] = out[2] = static_cast<unsigned char>(std::lround(value * 255.0f));
      out[3] = static_cast<unsigned char>(std::lround(alpha / samples * 255.0f));
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv,
                               {{"JoystickBase", kSize, kSize, Draw(Base)}, {"JoystickKnob", kSize, kSize, Draw(Knob)}});
}
