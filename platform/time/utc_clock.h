#pragma once
// The calendar time written into documents and saved data (the SDK journals' lines, the first
// launch's timestamp). It stays the machine's UTC in every run, since those documents are read
// against real dates; it is one port so that a replay can feed the readings a recorded run made.

#include <chrono>

namespace engine {

class Scene;

class UtcClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~UtcClock() = default;
  virtual TimePoint Now() const = 0;
};

class SystemUtcClock final : public UtcClock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

// The UTC clock of the engine `scene` runs in.
const UtcClock& UtcClockOf(const Scene& scene);

}  // namespace engine
