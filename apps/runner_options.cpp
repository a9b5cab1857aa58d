#include "apps/runner_options.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include <CLI/CLI.hpp>

#include "services/monetisation/request_manager.h"

namespace orvane {

ParsedOptions ParseRunnerOptions(const std::vector<std::string>& arguments, const std::string& version) {
  RunnerOptions options;
  CLI::App app{"Orvane Runner: hold a finger down, steer through the doors, break the walls."};
  app.set_version_flag("--version", "orvane-runner " + version);
  app.add_flag("--headless", options.headless, "Run without a window");
  // Checked as a signed integer: CLI::PositiveNumber checks as a double and words its refusal
  // of 0 as "not in range 0.000000 to 1.8e308", and an unsigned check lets "-3" wrap around.
  app.add_option("--frames", options.frames, "Run this many frames, then quit")
      ->check(CLI::Range(int64_t{1}, std::numeric_limits<int64_t>::max(), "POSITIVE"));
  app.add_option("--seed", options.seed, "Seed of the random source, for repeatable runs");
  app.add_option("--data-dir", options.dataDir, "Folder for saved data and the log (default: the user's preference folder)");
  app.add_option("--content", options.contentDir, "Folder of the packaged content");
  app.add_option("--scene", options.scene, "Scene template to start with, as a content path");
  app.add_flag("--fullscreen", options.fullscreen, "Fill the screen (the game stays letterboxed to its portrait shape)");
  std::string windowed;
  app.add_option("--windowed", windowed, "Window size in logical pixels, as WIDTHxHEIGHT (default 416x896)")
      ->check([](const std::string& text) -> std::string {
        int width = 0;
        int height = 0;
        char tail = 0;
        if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1) {
          return "expected WIDTHxHEIGHT with positive numbers, as 416x896";
        }
        return {};
      });
  auto* screenshot = app.add_option("--screenshot", options.screenshot,
                                    "Write the window's last frame as a PNG at this path, then quit (needs --frames)");
  app.add_option("--fps", options.fps,
                 "Frames per second of the window, 10 to 240, or 0 for as many as it can draw (default: the display's)")
      ->check([](const std::string& text) -> std::string {
        int fps = -1;
        char tail = 0;
        if (std::sscanf(text.c_str(), "%d%c", &fps, &tail) != 1 || (fps != 0 && (fps < 10 || fps > 240))) {
          return "expected 0, or a number from 10 to 240";
        }
        return {};
      });
  app.add_flag("--autoplay", options.autoplay,
               "Let the game play itself: one line per level attempt, then a summary; exits 0");
  auto* levels = app.add_option("--levels", options.levels, "Level attempts the autoplayer makes (default 10); a loss counts")
                     ->check(CLI::Range(1, std::numeric_limits<int>::max(), "POSITIVE"));
  app.add_option("--services-url", options.servicesUrl,
                 "Game-services server to upload sessions to, ending in /v (default: the configured one)")
      ->check([](const std::string& url) -> std::string {
        if (Orvane::Velmora::RequestManager::IsServerAddress(url)) return {};
        return "expected the server's address ending in /v, as http://127.0.0.1:8080/v";
      });
  app.add_flag("--dump-prefs", options.dumpPrefs, "Print every saved entry as key<TAB>kind<TAB>value and exit");
  app.add_flag("--stats", options.stats,
               "At exit, print 'stats frames N p50_ms X p99_ms X max_ms X over_16ms N' of each frame's work, "
               "and in a window the mean 'draws N triangles N'");

  // CLI11 wants the arguments as C strings in reverse order when given a vector.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  ParsedOptions parsed;
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.output = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.output = "orvane-runner " + version + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    parsed.exitCode = 2;
    parsed.output = std::string(error.what()) + "\nRun with --help for the options.\n";
    return parsed;
  }
  if (!windowed.empty()) std::sscanf(windowed.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight);
  if (*screenshot && !options.frames) {
    parsed.exitCode = 2;
    parsed.output = "--screenshot needs --frames: it says which frame to keep.\nRun with --help for the options.\n";
    return parsed;
  }
  if (*levels && !options.autoplay) {
    parsed.exitCode = 2;
    parsed.output = "--levels needs --autoplay: it counts the autoplayer's attempts.\nRun with --help for the options.\n";
    return parsed;
  }
  parsed.options = options;
  return parsed;
}

}  // namespace orvane
