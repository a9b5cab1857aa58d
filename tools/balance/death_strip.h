#pragma once
// A map seen from above as a strip, the start on the left and the finish on the right: the track,
// the deadly obstacles' footprints as the level starts (coloured by kind), the finish line, a red
// mark where each death happened, and under the strip a bar per stretch of track with the number
// of deaths there.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/balance/balance_figures.h"

namespace Orvane::Balance {

struct StripImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // rows top first
};

// Pixels per scene unit, and the stretch of track one bar of the deaths counts.
inline constexpr int kPixelsPerUnit = 4;
inline constexpr float kStretchUnits = 10.0f;

StripImage DrawStrip(const MapFigures& figures);
// False when the file cannot be written.
bool WritePng(const StripImage& image, const std::filesystem::path& file);

}  // namespace Orvane::Balance
