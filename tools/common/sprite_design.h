#pragma once
// What the sprite generators share: a design is a function over the square image, x and y in
// [-1, 1] from the centre with y up, giving white's luminance and the coverage at that point.
// It is supersampled into white RGBA pixels (the UI colour tints them), so the edges stay smooth
// at any size the canvas scales the sprite to.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tools {

struct DesignPixel {
  float luminance;  // 0..1 of white
  float alpha;      // 0..1
};

using Design = std::function<DesignPixel(float x, float y)>;

inline float Smooth(float edge0, float edge1, float value) {
  const float t = std::clamp((value - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// `size` × `size` RGBA pixels, rows top first.
inline std::vector<unsigned char> DrawDesign(int size, const Design& design, int supersample = 4) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float light = 0.0f;
      float alpha = 0.0f;
      for (int sy = 0; sy < supersample; ++sy) {
        for (int sx = 0; sx < supersample; ++sx) {
          const float x = ((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(supersample)) / static_cast<float>(size)) * 2.0f - 1.0f;
          const float y = 1.0f - ((static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(supersample)) / static_cast<float>(size)) * 2.0f;
          const DesignPixel p = design(x, y);
          light += p.luminance * p.alpha;
          alpha += p.alpha;
        }
      }
      const float samples = static_cast<float>(supersample * supersample);
      // Colour weighted by coverage, so transparent samples do not darken the edge.
      const float value = alpha > 0.0f ? light / alpha : 1.0f;
      unsigned char* out = &pixels[static_cast<size_t>((py * size + px) * 4)];
      out[0] = out[1] = out[2] = static_cast<unsigned char>(std::lround(value * 255.0f));
      out[3] = static_cast<unsigned char>(std::lround(alpha / samples * 255.0f));
    }
  }
  return pixels;
}

}  // namespace tools
