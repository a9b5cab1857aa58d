#include "tests/support/test_world.h"

#include <cmath>

namespace engine::testing {

std::filesystem::path RepositoryContent() { return ORVANE_SOURCE_CONTENT; }

TestWorld::TestWorld(std::filesystem::path contentRoot) {
  log::SetConsole(false);
  log::AddSink(logs_);
  EngineSettings settings;
  settings.contentRoot = contentRoot.empty() ? RepositoryContent() : std::move(contentRoot);
  settings.dataDir = dataDir_.Path();
  settings.logToFile = false;
  engine_ = std::make_unique<Engine>(settings);
}

TestWorld::~TestWorld() {
  engine_.reset();
  log::RemoveSink(logs_);
}

void TestWorld::RunFrames(int count, double frameSeconds) {
  for (int i = 0; i < count; ++i) engine_->RunFrame(frameSeconds);
}

void TestWorld::RunSeconds(double seconds, double frameSeconds) {
  // Rounded so that 3 s of 1/60 s frames is exactly 180 frames, not 179 plus a sliver.
  RunFrames(static_cast<int>(std::llround(seconds / frameSeconds)), frameSeconds);
}

}  // namespace engine::testing
