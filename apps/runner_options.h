#pragma once
// The game executable's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct RunnerOptions {
  bool headless = false;
  std::optional<uint64_t> frames;
  std::optional<uint64_t> seed;
  std::string dataDir;     // empty: the platform's preference folder
  std::string contentDir;  // empty: beside the executable, then the source tree's
  std::string scene = "Scenes/Game";
  bool dumpPrefs = false;
  bool fullscreen = false;
  // Logical pixels of the window; portrait by default.
  int windowWidth = 416;
  int windowHeight = 896;
  std::string screenshot;  // PNG written after the last of --frames
  // Frames per second of the window (0: as fast as it can); none: the display's own pacing.
  std::optional<int> fps;
  // The game plays itself through the touch input, level after level.
  bool autoplay = false;
  int levels = 10;  // attempts the autoplayer makes
  // The game-services server in place of the configured one; ends in "/v".
  std::string servicesUrl;
  // At exit, one line of frame times (and, in the window, draws and triangles).
  bool stats = false;
};

struct ParsedOptions {
  std::optional<RunnerOptions> options;  // empty when the program should exit at once
  int exitCode = 0;
  std::string output;  // help, version or the reason the arguments were refused
};

ParsedOptions ParseRunnerOptions(const std::vector<std::string>& arguments, const std::string& version);

}  // namespace orvane
