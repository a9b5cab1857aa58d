#pragma once
// A fresh engine for one test: a temporary data folder (and so a fresh preference store), a
// content root of the test's choosing, the console log off and every log line captured.

#include <filesystem>

#include "platform/app/engine.h"
#include "platform/scene/log.h"
#include "tests/support/temp_dir.h"

namespace engine::testing {

class TestWorld {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  // Without a content root, the repository's own content/ is used.
  explicit TestWorld(std::filesystem::path contentRoot = {});
  ~TestWorld();

  Engine& GetEngine() { return *engine_; }
  Scene& GetScene() { return engine_->GetScene(); }
  Clock& GetClock() { return engine_->GetClock(); }
  Resources& GetResources() { return engine_->GetResources(); }
  LogCapture& Logs() { return logs_; }
  const TempDir& DataDir() const { return dataDir_; }

  void RunFrames(int count, double frameSeconds = kFrameSeconds);
  // Frames of `frameSeconds` until `seconds` of real time have passed.
  void RunSeconds(double seconds, double frameSeconds = kFrameSeconds);

 private:
  TempDir dataDir_;
  LogCapture logs_;
  std::unique_ptr<Engine> engine_;
};

// The repository's content folder.
std::filesystem::path RepositoryContent();

}  // namespace engine::testing
