#pragma once
// A fresh engine for one test: a temporary data folder (and so a fresh preference store), a
// content root of the test's choosing, the console log off and every log line captured.

#include <filesystem>

#include <glm/vec2.hpp>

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
  // A finger press and lift at the centre of the element's rectangle, then one frame: the same
  // path a touch takes, so whatever covers the element gets the press instead.
  void Click(const SceneObject& element);
  // A press at `from`, `steps` moves towards `to` and a lift there, one frame each.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 4);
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
