/*
 * Runs commands through the system shell, collecting their output or just their success.
 */
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace engine::testing {

ShellRun RunShell(const std::string& command) {
  ShellRun run;
  // popen starts a shell, so an unknown command still counts as started and shows up as exit code
  // 127.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  run.started = true;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool CanStartVirtualDisplay() {
  // Static, so the lookup runs once per process.
  static const bool can =
      std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
  return can;
}

}  // namespace engine::testing
