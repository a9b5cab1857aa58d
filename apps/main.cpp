/*
 * Parses the command line, then either runs the game with the options or prints the parser's text
 * and exits with its code, on stdout for code 0 and stderr otherwise.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "apps/run_folders.h"
#include "apps/runner.h"
#include "apps/runner_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const Orvane::ParsedOptions parsed = Orvane::ParseRunnerOptions(arguments, ORVANE_VERSION, Orvane::DefaultsForHelp());
  if (!parsed.options) {
    std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  return Orvane::RunGame(*parsed.options);
}
