/*
 * Turns the argument list into a RunnerOptions, or into a text to print with an exit code for a
 * refusal. CLI11 writes the values through references into the options, while validators refuse a
 * single bad value in words of their own; a table of refusals then looks at which flags were given
 * together. Requests for help or the version leave early, as exceptions. The options are copied
 * into the result only when both stages pass. The window size takes a detour: it is checked as
 * text and converted after the parse.
 */
#include "apps/runner_options.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

#include <CLI/CLI.hpp>

#include "services/monetisation/request_manager.h"

namespace Orvane {
namespace {

constexpr const char* kProgram = "orvane-runner";

// A whole number in [least, most], digits only: CLI11's own checks word "abc" as "not in
// range" and let "-1" wrap around to the largest unsigned value.
template <class Number>
CLI::Validator WholeNumber(Number least, Number most) {
  // A seed may be any value, so its whole range is worth saying; a count just starts at one.
  const std::string bounds = most == std::numeric_limits<Number>::max() && least > 0
                                 ? "of " + std::to_string(least) + " or more"
                                 : "from " + std::to_string(least) + " to " + std::to_string(most);
  // CLI11 takes an empty string as acceptance and other text as the error. The lambda captures by
  // value because the validator is kept by the option and runs during the parse, long after this
  // function has returned.
  return CLI::Validator(
      [=](const std::string& text) -> std::string {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars alone would read "-1" for a signed type and stop quietly at the x of "12x". A
        // number too large for the type, such as 18446744073709551616 for a 64-bit seed, is all
        // digits and is caught by the error code instead. Leading zeros pass: "007" is 7.
        const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digitsOnly || error != std::errc{} || end != text.data() + text.size() || value < least ||
            value > most) {
          return text + " is not a whole number " + bounds;
        }
        return {};
      },
      "", "");
}

// Splits at the first x: "416x896" gives 416 and 896, while "416x896x2" fails because its second
// part is not a number to its end. Sizes are not held to any range here; WindowSize does that. On
// false, width may already have been written.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto number = [](std::string_view part, int& value) {
    // The sign test is needed for '-', which from_chars accepts for an int; the end test refuses
    // trailing text, as in "416 x896".
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return !part.empty() && error == std::errc{} && end == part.data() + part.size() && part[0] != '-' &&
           part[0] != '+';
  };
  const std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// Only checks: the parsed sides are dropped, and ParseRunnerOptions parses the same text again
// once CLI11 has accepted it. Bad form and bad range get separate messages, so "416" is told the
// form and a well-formed size with a side below the minimum is told the range.
CLI::Validator WindowSize() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        int width = 0;
        int height = 0;
        const std::string range = std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide);
        if (!ParseSize(text, width, height)) return text + " is not WIDTHxHEIGHT, as 416x896";
        if (width < kMinWindowSide || width > kMaxWindowSide || height < kMinWindowSide ||
            height > kMaxWindowSide) {
          return text + " is outside the sizes a window can have: each side from " + range + ", as 416x896";
        }
        return {};
      },
      "", "");
}

// A combination that cannot work, and what would.
struct Refusal {
  // A plain function pointer, so the lambdas in the table must capture nothing and can judge only
  // by the parsed app.
  bool (*applies)(const CLI::App& given);
  const char* message;
};

// Asks whether the flag was on the command line, not what it is set to, so --levels given with its
// default value still counts. CLI11 throws for a name it does not know, so each name used in the
// table must be registered in ParseRunnerOptions.
bool Given(const CLI::App& app, const char* flag) { return app.count(flag) > 0; }

// Order matters, because the first entry that applies is the one reported: --replay with both
// --windowed and --fullscreen is told about the two window flags, not about the replay. The table
// is built once, on first use.
const std::vector<Refusal>& Refusals() {
  static const std::vector<Refusal> refusals{
      {[](const CLI::App& app) { return Given(app, "--screenshot") && !Given(app, "--frames"); },
       "--screenshot needs --frames N: the shot is the window after frame N, as --frames 60 --screenshot shot.png"},
      {[](const CLI::App& app) { return Given(app, "--screenshot") && Given(app, "--headless"); },
       "--screenshot needs a window, which --headless does not open: leave --headless out (on a machine "
       "without a display, run under xvfb-run)"},
      {[](const CLI::App& app) { return Given(app, "--levels") && !Given(app, "--autoplay"); },
       "--levels needs --autoplay: it counts the autoplayer's attempts, as --autoplay --levels 5"},
      {[](const CLI::App& app) {
         return Given(app, "--headless") && (Given(app, "--windowed") || Given(app, "--fullscreen"));
       },
       "--windowed and --fullscreen size a window, which --headless does not open: give one or the other"},
      {[](const CLI::App& app) { return Given(app, "--windowed") && Given(app, "--fullscreen"); },
       "--windowed and --fullscreen both set the window's size: give one"},
      {[](const CLI::App& app) { return Given(app, "--gles") && Given(app, "--headless"); },
       "--gles chooses the window's OpenGL, and --headless opens no window: give one or the other"},
      {[](const CLI::App& app) { return Given(app, "--record") && Given(app, "--replay"); },
       "--record and --replay: give one; a replay is made from a recording"},
      {[](const CLI::App& app) {
         // An option that a replay takes from its recording, or that has no meaning in one,
         // belongs in this list; otherwise it would be accepted beside --replay and then
         // overwritten or ignored. --record is absent because the entry above refuses it.
         for (const char* flag : {"--seed", "--autoplay", "--levels", "--frames", "--scene", "--services-url", "--data-dir",
                                  "--developer-build", "--windowed", "--fullscreen", "--screenshot", "--gles", "--fps"}) {
           if (Given(app, "--replay") && Given(app, flag)) return true;
         }
         return false;
       },
       "--replay plays the recorded run as it was: its seed, levels, scene and server come from the recording, "
       "and it runs headless in a fresh data folder; give it alone (with --dump-prefs, --digest or --stats)"},
      {[](const CLI::App& app) { return Given(app, "--fps") && Given(app, "--headless"); },
       "--fps paces a window, which --headless does not open; a headless run never waits between frames"},
  };
  return refusals;
}

std::string Refused(const std::string& reason) { return reason + "\nRun " + kProgram + " --help for the options.\n"; }

}  // namespace

// Registers the options, parses, then applies the refusals. The defaults passed in only feed the
// help text; they are not written into the options, so an omitted folder stays empty and is looked
// up when the run starts.
ParsedOptions ParseRunnerOptions(const std::vector<std::string>& arguments, const std::string& version,
                                 const RunnerDefaults& defaults) {
  // Its initial values are the real defaults, and the help strings below read them before the
  // parse can change them. The app keeps references to its fields, so it must outlive the parse.
  RunnerOptions options;
  CLI::App app{"Orvane Runner: hold a finger down, steer through the doors, break the walls.", kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + version);
  app.get_formatter()->column_width(34);
  // An empty default means the machine's lookup found nothing, so the help describes the place in
  // words instead.
  const auto orDefault = [](const std::string& value, const char* otherwise) {
    return value.empty() ? std::string(otherwise) : value;
  };

  // The flags, one entry each: name, help with its default, value check.
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_option("--frames", options.frames, "Run this many frames (1/60 s each with --screenshot), then quit")
      ->check(WholeNumber<uint64_t>(1, std::numeric_limits<uint64_t>::max()));
  // Zero is accepted here, unlike for the counts, because it is a seed like another.
  app.add_option("--seed", options.seed,
                 "Seed of the random source, for repeatable runs (default: drawn, and printed by --autoplay)")
      ->check(WholeNumber<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
  app.add_option("--data-dir", options.dataDir,
                 "Folder for saved data and the log (default: " +
                     orDefault(defaults.dataDir, "the user's preference folder") + ")");
  app.add_option("--content", options.contentDir,
                 "Folder of the packaged content (default: " +
                     orDefault(defaults.contentDir, "beside the executable, then the installed share folder") + ")");
  app.add_option("--scene", options.scene, "Scene to start with, as a content path (default: " + options.scene + ")");
  app.add_flag("--fullscreen", options.fullscreen, "Fill the screen (the game stays letterboxed to its portrait shape)");
  // Holds the raw text, since one option has to fill two fields; it stays empty when the option is
  // not given.
  std::string windowed;
  app.add_option("--windowed", windowed,
                 "Window size in logical pixels, as WIDTHxHEIGHT (default: " + std::to_string(options.windowWidth) +
                     "x" + std::to_string(options.windowHeight) + ")")
      ->check(WindowSize());
  app.add_option("--screenshot", options.screenshot,
                 "Write the window's last frame as a PNG at this path, then quit (needs --frames)");
  app.add_flag("--gles", options.gles,
               "Draw through OpenGL ES 3.0, as phones and WebGL2 do, instead of desktop OpenGL 3.3 "
               "(desktop GL, with a warning, where the driver has no ES)");
  app.add_option("--fps", options.fps,
                 "Frames per second of the window, 10 to 240, or 0 for as many as it can draw (default: the display's)")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            int fps = -1;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fps);
            // Zero is let through before the range is tested: "0" and "10" pass, while "5", "241"
            // and "-1" are refused. The end test refuses "60fps".
            if (error != std::errc{} || end != text.data() + text.size() || (fps != 0 && (fps < 10 || fps > 240))) {
              return text + " is not 0 or a whole number from 10 to 240";
            }
            return {};
          },
          "", ""));
  app.add_flag("--autoplay", options.autoplay,
               "Let the game play itself: one line per level attempt, then a summary; exits 0");
  app.add_option("--levels", options.levels,
                 "Level attempts the autoplayer makes; a loss counts (default: " + std::to_string(options.levels) + ")")
      ->check(WholeNumber<int>(1, std::numeric_limits<int>::max()));
  app.add_option("--services-url", options.servicesUrl,
                 "Game-services server to upload sessions to, ending in /v (default: the configured one)")
      ->check(CLI::Validator(
          [](const std::string& url) -> std::string {
            // The class that later receives this address also judges it, so the two cannot
            // disagree on what an address is.
            if (Orvane::Velmora::RequestManager::IsServerAddress(url)) return {};
            return url + " is not a server address ending in /v, as http://127.0.0.1:8080/v";
          },
          "", ""));
  app.add_flag("--dump-prefs", options.dumpPrefs, "Print every saved entry as key<TAB>kind<TAB>value and exit");
  app.add_flag("--developer-build", options.developerBuild,
               "Run as a tester's build: the configuration's optional logs stay on");
  app.add_flag("--stats", options.stats,
               "At exit, print 'stats frames N p50_ms X p99_ms X max_ms X over_16ms N over_500us N' of each frame's work, "
               "and in a window the mean 'draws N triangles N'");

  app.add_flag("--digest", options.digest,
               "At exit, print 'digest frame N HASH', a short hash of the game's state (state, level, coins, "
               "every object's placement)");
  app.add_option("--digest-every", options.digestEvery, "Also print the digest line every N frames")
      ->check(WholeNumber<uint64_t>(1, std::numeric_limits<uint64_t>::max()));

  app.add_option("--record", options.record,
                 "Write the run to this file (its saved data at start, every frame's length, input, clock readings, "
                 "HTTP replies) for --replay");
  app.add_option("--replay", options.replay,
                 "Play a --record file again, headless, in a fresh data folder, sending nothing; with --dump-prefs, "
                 "print the replay's saved entries at its end");

  // CLI11 wants the arguments as C strings in reverse order when given a vector.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  ParsedOptions parsed;
  try {
    // The help and version requests derive from ParseError in CLI11, so their handlers must come
    // before the general one, or --help would end as a refusal with exit code 2.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.output = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.output = std::string(kProgram) + " " + version + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    parsed.exitCode = 2;
    parsed.output = Refused(error.what());
    return parsed;
  }
  // The result can be ignored because the validator has already accepted this text. Without
  // --windowed the default width and height stay.
  if (!windowed.empty()) ParseSize(windowed, options.windowWidth, options.windowHeight);
  // Runs after the parse because the tests need the counts of all the flags, whatever order they
  // were given in.
  for (const Refusal& refusal : Refusals()) {
    if (!refusal.applies(app)) continue;
    parsed.exitCode = 2;
    parsed.output = Refused(refusal.message);
    return parsed;
  }
  // Reached only when nothing was refused; the earlier returns leave this field as it was
  // constructed.
  parsed.options = options;
  return parsed;
}

}  // namespace Orvane
