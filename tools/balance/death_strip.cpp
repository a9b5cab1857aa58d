/*
 * Turns a map's figures into an RGBA image in memory and writes such an image out as a PNG.
 * DrawStrip sizes a canvas from the track's length and width, paints from the ground up so that
 * later fills cover earlier ones, then counts the deaths per stretch and draws their bars in the
 * white band below. Both halves rely on one layout: four bytes a pixel, rows without padding.
 */
#include "tools/balance/death_strip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <stb_image_write.h>

#include "platform/scene/fnv1a.h"

namespace Orvane::Balance {
namespace {

using Colour = std::array<unsigned char, 3>;

constexpr Colour kGrass{70, 120, 60};
constexpr Colour kTrack{150, 150, 150};
constexpr Colour kFinish{240, 200, 30};
constexpr Colour kDeath{220, 20, 20};
constexpr Colour kBars{40, 40, 40};
constexpr int kBarsHeight = 48;
constexpr int kMargin = 4;  // grass around the track

// A kind keeps its colour from map to map: drawn from its name, never too dark to see.
Colour KindColour(const std::string& kind) {
  engine::Fnv1a hash;
  hash.Add(kind);
  const uint64_t bits = hash.Value();
  // Red and green fall within 60 to 187 and blue within 120 to 247, each taken from its own byte
  // of the hash.
  return Colour{static_cast<unsigned char>(60 + (bits & 0x7f)), static_cast<unsigned char>(60 + ((bits >> 8) & 0x7f)),
                static_cast<unsigned char>(120 + ((bits >> 16) & 0x7f))};
}

class Canvas {
 public:
  Canvas(int width, int height) : image_{width, height, std::vector<unsigned char>(static_cast<size_t>(width * height) * 4, 255)} {}

  // Bounds are half open and clipped to the image, so a mark may hang over an edge. Alpha mixes
  // with what is already there: kDeath at 0.5 over kTrack takes green from 150 to 85, and a second
  // mark takes it to 53. The fourth byte stays 255.
  void Fill(int x0, int y0, int x1, int y1, const Colour& colour, float alpha = 1.0f) {
    for (int y = std::max(y0, 0); y < std::min(y1, image_.height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, image_.width); ++x) {
        unsigned char* pixel = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<unsigned char>(std::lround(pixel[c] + alpha * (colour[c] - pixel[c])));
      }
    }
  }
  StripImage Take() { return std::move(image_); }

 private:
  StripImage image_;
};

}  // namespace

StripImage DrawStrip(const MapFigures& figures) {
  const TrackRecord& track = figures.track;
  const float half = track.half > 0.0f ? track.half : 10.0f;
  const float from = track.start - 5.0f;
  const float to = track.finish + 5.0f;
  // A track from 0 to 200 with a half width of 10 covers 210 units: 840 pixels wide and 80 + 8 +
  // 48 = 136 high.
  const int width = static_cast<int>(std::ceil((to - from) * kPixelsPerUnit));
  const int trackHeight = static_cast<int>(2.0f * half * kPixelsPerUnit);
  const int height = trackHeight + 2 * kMargin + kBarsHeight;
  Canvas canvas(width, height);
  // Along the track to the right; +x (the player's right) down.
  const auto px = [&](float z) { return static_cast<int>(std::lround((z - from) * kPixelsPerUnit)); };
  const auto py = [&](float x) { return kMargin + static_cast<int>(std::lround((x + half) * kPixelsPerUnit)); };

  canvas.Fill(0, 0, width, trackHeight + 2 * kMargin, kGrass);
  canvas.Fill(0, kMargin, width, kMargin + trackHeight, kTrack);
  for (const ObstacleRecord& obstacle : figures.obstacles) {
    // At least one pixel each way, so a thin obstacle does not round away to nothing.
    canvas.Fill(px(obstacle.z0), py(obstacle.x0), std::max(px(obstacle.z1), px(obstacle.z0) + 1),
                std::max(py(obstacle.x1), py(obstacle.x0) + 1), KindColour(obstacle.kind));
  }
  canvas.Fill(px(track.finish) - 1, kMargin, px(track.finish) + 2, kMargin + trackHeight, kFinish);
  // Half covering, so a cluster of deaths reads darker than one.
  for (const AttemptRecord& death : figures.lost) {
    canvas.Fill(px(death.z) - 3, py(death.x) - 3, px(death.z) + 4, py(death.x) + 4, kDeath, 0.5f);
  }

  const int stretches = std::max(1, static_cast<int>(std::ceil((to - from) / kStretchUnits)));
  std::vector<int> counts(static_cast<size_t>(stretches), 0);
  for (const AttemptRecord& death : figures.lost) {
    // The clamp counts a death beyond either end in the first or last bar.
    const int index = std::clamp(static_cast<int>((death.z - from) / kStretchUnits), 0, stretches - 1);
    counts[static_cast<size_t>(index)] += 1;
  }
  // At least 1, so a map without deaths does not divide by zero below.
  const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
  const int base = height - 1;
  for (int i = 0; i < stretches; ++i) {
    // Heights are relative to the worst stretch, which gets 44 pixels; if that one has 3 deaths, a
    // single death gets 14.
    const int bar = counts[static_cast<size_t>(i)] * (kBarsHeight - 4) / most;
    const int x0 = static_cast<int>(std::lround(i * kStretchUnits * kPixelsPerUnit));
    canvas.Fill(x0 + 1, base - bar, static_cast<int>(std::lround((i + 1) * kStretchUnits * kPixelsPerUnit)) - 1, base,
                counts[static_cast<size_t>(i)] ? kDeath : kBars);
  }
  return canvas.Take();
}

bool WritePng(const StripImage& image, const std::filesystem::path& file) {
  return stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace Orvane::Balance
