#pragma once
// The game executable's command line: every flag, its help line and its value check in one
// table (runner_options.cpp), then the combinations that cannot work, refused before the game
// starts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane {

struct RunnerOptions {
  bool headless = false;
  std::optional<uint64_t> frames;
  std::optional<uint64_t> seed;
  std::string dataDir;     // empty: the platform's preference folder
  std::string contentDir;  // empty: beside the executable, the installed share folder, the source tree
  std::string scene = "Scenes/Game";
  bool dumpPrefs = false;
  bool fullscreen = false;
  // Logical pixels of the window; portrait by default.
  int windowWidth = 416;
  int windowHeight = 896;
  std::string screenshot;  // PNG written after the last of --frames
  // The window asks for OpenGL ES 3.0 first, the phones' and WebGL2's API, instead of desktop GL.
  bool gles = false;
  // Frames per second of the window (0: as fast as it can); none: the display's own pacing.
  std::optional<int> fps;
  // The game plays itself through the touch input, level after level.
  bool autoplay = false;
  int levels = 10;  // attempts the autoplayer makes
  // The game-services server in place of the configured one; ends in "/v".
  std::string servicesUrl;
  // Runs as a tester's build: the services keep their optional logs, as a debug build does.
  bool developerBuild = false;
  // At exit, one line of frame times (and, in the window, draws and triangles).
  bool stats = false;
  // At exit, and every `digestEvery` frames when set, a line with a short hash of the game's
  // state: two runs of one seed compared by it name the first frame where they part.
  bool digest = false;
  std::optional<uint64_t> digestEvery;
  // Writes everything the run takes in to this file, so that it can be played again.
  std::string record;
  // Plays a recorded run again, headless, in a fresh data folder, sending nothing; with
  // dumpPrefs, prints the replay's saved entries at its end.
  std::string replay;
};

// Sides a window may have, in logical pixels: smaller leaves the buttons too small to press,
// larger than any screen fails to get a GL surface.
inline constexpr int kMinWindowSide = 240;
inline constexpr int kMaxWindowSide = 8192;

// What the help shows as the defaults that depend on the machine.
struct RunnerDefaults {
  std::string dataDir;     // the preference folder, or what stands in for it
  std::string contentDir;  // the content folder found without --content
};

struct ParsedOptions {
  std::optional<RunnerOptions> options;  // empty when the program should exit at once
  int exitCode = 0;
  std::string output;  // help, version or the reason the arguments were refused
};

ParsedOptions ParseRunnerOptions(const std::vector<std::string>& arguments, const std::string& version,
                                 const RunnerDefaults& defaults = {});

}  // namespace Orvane
