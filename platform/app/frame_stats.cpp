#include "platform/app/frame_stats.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// A frame over this misses a 60 Hz display's deadline.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
// A frame over this is a spike: ten times what a typical level's frame costs here, and what a
// slow phone turns into a missed deadline.
constexpr double kLongFrameSeconds = 500e-6;

double Milliseconds(float seconds) { return static_cast<double>(seconds) * 1000.0; }

}  // namespace

void FrameStats::Add(double seconds) { seconds_.push_back(static_cast<float>(seconds)); }

void FrameStats::AddDraws(uint64_t draws, uint64_t triangles) {
  ++drawnFrames_;
  draws_ += draws;
  triangles_ += triangles;
}

std::string FrameStats::Line() const {
  std::vector<float> sorted = seconds_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest time that at least that fraction of the frames stays within.
  const auto rank = [&](double fraction) {
    if (sorted.empty()) return 0.0f;
    const auto at = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(at, 1, sorted.size()) - 1];
  };
  const auto over = [&](double limit) {
    return std::count_if(sorted.begin(), sorted.end(), [limit](float s) { return s > limit; });
  };
  char line[256];
  std::snprintf(line, sizeof line, "stats frames %zu p50_ms %.3f p99_ms %.3f max_ms %.3f over_16ms %td over_500us %td",
                sorted.size(), Milliseconds(rank(0.5)), Milliseconds(rank(0.99)),
                Milliseconds(sorted.empty() ? 0.0f : sorted.back()), over(kFrameBudgetSeconds), over(kLongFrameSeconds));
  std::string text = line;
  if (drawnFrames_ > 0) {
    std::snprintf(line, sizeof line, " draws %" PRIu64 " triangles %" PRIu64, (draws_ + drawnFrames_ / 2) / drawnFrames_,
                  (triangles_ + drawnFrames_ / 2) / drawnFrames_);
    text += line;
  }
  return text;
}

}  // namespace engine
