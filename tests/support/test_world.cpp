/*
 * Builds an engine around temporary data and captured logs, then drives it frame by frame. Input
 * is pushed first and takes effect in the frame that follows, so every gesture here ends by
 * running one.
 */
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
  settings.launchBrowser = false;
  engine_ = std::make_unique<Engine>(settings);
}

TestWorld::~TestWorld() {
  // The engine goes first, so lines it logs while shutting down still reach the capture.
  engine_.reset();
  log::RemoveSink(logs_);
}

void TestWorld::RunFrames(int count, double frameSeconds) {
  for (int i = 0; i < count; ++i) engine_->RunFrame(frameSeconds);
}

void TestWorld::Click(const SceneObject& element) {
  // The rectangle is the one the UI has now; an element just shown may need a frame to be laid out
  // first.
  const glm::vec2 centre = engine_->Ui().ScreenRect(element).Center();
  engine_->Input().Push({0, PointerPhase::Down, centre});
  engine_->Input().Push({0, PointerPhase::Up, centre});
  RunFrames(1);
}

void TestWorld::Drag(glm::vec2 from, glm::vec2 to, int steps) {
  engine_->Input().Push({0, PointerPhase::Down, from});
  RunFrames(1);
  for (int i = 1; i <= steps; ++i) {
    // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move lands on `to` before the lift.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    engine_->Input().Push({0, PointerPhase::Move, from + (to - from) * t});
    RunFrames(1);
  }
  engine_->Input().Push({0, PointerPhase::Up, to});
  RunFrames(1);
}

void TestWorld::RunSeconds(double seconds, double frameSeconds) {
  // Rounded so that 3 s of 1/60 s frames is exactly 180 frames, not 179 plus a sliver.
  RunFrames(static_cast<int>(std::llround(seconds / frameSeconds)), frameSeconds);
}

}  // namespace engine::testing
