#pragma once
// Starts the game as the command line asks; returns the process exit code.

#include "apps/runner_options.h"

namespace orvane {

int RunGame(const RunnerOptions& options);

}  // namespace orvane
