/*
 * Splits a frame's steady-clock time among its stages and logs the longest one when the total
 * passes the limit. BeginFrame must come first, then EndStage at each boundary, then EndFrame,
 * which works only from what those calls stored.
 */
#include "platform/app/frame_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/scene/log.h"

namespace engine {
namespace {

double Seconds(FrameWatchdog::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

std::string SecondsText(FrameWatchdog::Clock::duration duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", Seconds(duration));
  return text;
}

}  // namespace

std::string_view FrameStageName(FrameStage stage) {
  switch (stage) {
    case FrameStage::PlatformEvents: return "platform events";
    case FrameStage::Starts: return "starts";
    case FrameStage::Physics: return "physics";
    case FrameStage::HttpPump: return "HTTP pump";
    case FrameStage::Updates: return "updates";
    case FrameStage::Routines: return "routines";
    case FrameStage::LateUpdates: return "late updates";
    case FrameStage::Render: return "render";
    case FrameStage::DeferredDestruction: return "deferred destruction";
    case FrameStage::Count: break;
  }
  return "unknown";
}

void FrameWatchdog::BeginFrame() {
  frameBegin_ = Clock::now();
  lastBoundary_ = frameBegin_;
  spent_.fill(Clock::duration::zero());
}

void FrameWatchdog::EndStage(FrameStage stage) {
  const Clock::time_point now = Clock::now();
  // Adds instead of assigning because a stage can close more than once a frame: Starts pieces of
  // 0.2 s and 0.1 s count as 0.3 s.
  spent_[static_cast<std::size_t>(stage)] += now - lastBoundary_;
  lastBoundary_ = now;
}

void FrameWatchdog::EndFrame() {
  // Measured to the last boundary, so it equals the sum of spent_.
  const Clock::duration frame = lastBoundary_ - frameBegin_;
  if (frame <= limit_) return;
  const auto longest = std::max_element(spent_.begin(), spent_.end());
  // spent_ is indexed by stage, so the position is the enum value.
  const auto stage = static_cast<FrameStage>(longest - spent_.begin());
  log::Warning("[FrameDriver] a frame took " + SecondsText(frame) + " of wall-clock time, " + SecondsText(*longest) +
               " of it in the " + std::string(FrameStageName(stage)) + " stage");
}

}  // namespace engine
