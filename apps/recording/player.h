#pragma once
// Plays a recording (tape.h) back: the saved data it started from, its frames' durations, its
// host input at the frames it came in, its UTC readings and entropy draws in order, and its
// HTTP replies at the frames they arrived; nothing is sent. What a run makes for itself (the
// seeded random source, the autoplayer) makes the same again from the same start.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/recording/tape.h"
#include "platform/app/engine.h"
#include "platform/time/utc_clock.h"

namespace Orvane {

class RunPlayer final : public engine::HttpReplies {
 public:
  // The recording at `path` when this build and content can replay it; none, with a few
  // words on why in `problem` (damaged, cut short, another version or content).
  static std::unique_ptr<RunPlayer> Load(const std::filesystem::path& path, const std::string& version,
                                         const std::filesystem::path& content, std::string& problem);
  ~RunPlayer() override;
  RunPlayer(const RunPlayer&) = delete;
  RunPlayer& operator=(const RunPlayer&) = delete;

  const TapeRun& Run() const { return tape_.header.run; }
  // Puts the recorded saved data into `dataDir`; false when it cannot be written.
  bool SeedDataFolder(const std::filesystem::path& dataDir) const;

  // The UTC clock to give the engine, and the entropy from now on: the recorded readings.
  std::shared_ptr<engine::UtcClock> Utc();
  // Answers the engine's HTTP requests and applies the host input in each frame's platform
  // events, after the engine's own, where the window host applies it; before any request.
  void Attach(engine::Engine& engine);
  // The next frame's duration; none once every recorded frame is played.
  std::optional<double> NextFrame();

  std::optional<engine::HttpReply> Arrived(uint64_t index) override;

 private:
  class RecordedUtc;
  explicit RunPlayer(Tape tape) : tape_(std::move(tape)) {}
  void ApplyInput(engine::Engine& engine);
  // Said once: from there on the replay is no longer the recorded run.
  void Departs(const std::string& what);

  Tape tape_;
  uint64_t frame_ = 0;  // frames started
  size_t nextInput_ = 0;
  size_t nextUtc_ = 0;
  size_t nextEntropy_ = 0;
  bool departed_ = false;
};

}  // namespace Orvane
