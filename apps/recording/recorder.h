#pragma once
// Records a run as it plays (tape.h): the engine's frames and host input, the finished HTTP
// requests, the UTC clock's readings and the entropy draws. Open it before the engine is made,
// since the engine reads the clock and draws entropy as it starts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/recording/tape.h"
#include "platform/app/engine.h"
#include "platform/time/utc_clock.h"

namespace Orvane {

class RunRecorder {
 public:
  // Writes the header and the saved files, and hears entropy draws from now on; none, with
  // the reason in `problem`, when the file cannot be written.
  static std::unique_ptr<RunRecorder> Open(const std::filesystem::path& path, const TapeHeader& header,
                                           const std::vector<SavedFile>& files, std::string& problem);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // The UTC clock to give the engine: the machine's, each reading written down.
  std::shared_ptr<engine::UtcClock> Utc();
  // Hears the engine's frames, host input and finished requests; before its first frame.
  void Attach(engine::Engine& engine);
  // Writes the trailer that makes the recording complete; false, logged, when it cannot.
  bool Close();

 private:
  class RecordingUtc;
  explicit RunRecorder(TapeWriter tape) : tape_(std::move(tape)) {}

  TapeWriter tape_;
  uint64_t frame_ = 0;  // frames started so far
  bool closed_ = false;
};

}  // namespace Orvane
