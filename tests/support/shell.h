#pragma once
// Tests that start a program under a virtual X server: run a shell command, keep what it said.

#include <string>

namespace engine::testing {

struct ShellRun {
  bool started = false;
  int exitCode = -1;   // -1 when the command did not exit normally
  std::string output;  // standard output; commands add 2>&1 for the rest
};

ShellRun RunShell(const std::string& command);

// Whether xvfb-run and Xvfb are installed, so a test can give a window a display.
bool CanStartVirtualDisplay();

}  // namespace engine::testing
