#include <emscripten.h>

#include "apps/runner.h"

namespace Orvane {
namespace {

void PlayOneFrame(void* run) {
  auto* game = static_cast<GameRun*>(run);
  if (game->Frame()) return;
  const int exitCode = game->Finish();
  delete game;
  emscripten_cancel_main_loop();
  emscripten_force_exit(exitCode);
}

}  // namespace

// A page that never returns to the browser never draws: each frame is handed to the browser's
// animation frames instead of a loop. The call does not return (the browser unwinds the stack
// to get its thread back), so the run lives on the heap until its last frame, and nothing of
// it may point into the caller's stack.
int RunGame(const RunnerOptions& options) {
  int exitCode = 0;
  std::unique_ptr<GameRun> run = GameRun::Start(options, exitCode);
  if (!run) return exitCode;
  emscripten_set_main_loop_arg(&PlayOneFrame, run.release(), 0, true);
  return 0;  // not reached
}

}  // namespace Orvane
