/*
 * Plays a run frame by frame until it ends, then returns its exit code.
 */
#include "apps/runner.h"

namespace Orvane {

int RunGame(const RunnerOptions& options) {
  int exitCode = 0;
  const std::unique_ptr<GameRun> run = GameRun::Start(options, exitCode);
  if (!run) return exitCode;
  while (run->Frame()) {
  }
  return run->Finish();
}

}  // namespace Orvane
