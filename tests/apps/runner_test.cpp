// The game executable as a player or a script runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_store.h"
#include "tests/apps/runner_launch.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using launch::ErrorLines;
using launch::Launch;
using launch::Lines;
using launch::Outcome;
using launch::Read;
using launch::Write;

// Launch gives an exit code of -1 for a run that was killed, so comparing with 0 also rejects a
// runner that hangs instead of exiting.
TEST(RunnerTest, HelpAndVersionPrintAndExitCleanly) {
  const Outcome help = Launch({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage: orvane-runner [OPTIONS]"));
  // A plain substring search over the whole help text: it shows that each name is mentioned, not
  // that the option works. An option that is renamed or dropped has to be changed here too.
  for (const char* option : {"--headless", "--frames", "--data-dir", "--content", "--seed", "--dump-prefs", "--scene",
                             "--windowed", "--fullscreen", "--screenshot", "--gles", "--autoplay", "--levels", "--fps",
                             "--services-url", "--stats", "--developer-build"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  // The defaults that depend on the machine are shown as they are here.
  EXPECT_THAT(help.out, HasSubstr("(default: Scenes/Game)"));
  // [^\n]* cannot cross a line end, so the option and its default must stand on the same help
  // line. The slash after "default: " asks for an absolute path.
  EXPECT_THAT(help.out, ::testing::ContainsRegex("--data-dir[^\n]*default: /[^\n]*Orvane/orvane-runner"));
  EXPECT_THAT(help.out, ::testing::ContainsRegex("--content[^\n]*default: /[^\n]*content\\)"));
  const Outcome version = Launch({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // MatchesRegex must match the whole output, unlike ContainsRegex above, so one extra line or a
  // missing newline at the end fails the test.
  EXPECT_THAT(version.out, ::testing::MatchesRegex("orvane-runner [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_THAT(version.err, IsEmpty());
}

TEST(RunnerTest, HeadlessRunOfSomeFramesIsQuietAndLogsWhatWouldReplayIt) {
  const TempDir data;
  // The seed and the data folder are given explicitly because the log line checked at the end must
  // repeat both.
  const Outcome run = Launch({"--headless", "--frames", "10", "--seed", "7", "--data-dir", data.Path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(ErrorLines(run), IsEmpty());
  // With or without a sound card, the audio libraries' own lines never reach the player.
  EXPECT_THAT(run.err, Not(HasSubstr("ALSA lib")));
  EXPECT_THAT(run.err, Not(HasSubstr("AL lib")));
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
  ASSERT_TRUE(fs::exists(data / "orvane-runner.log"));
  // [^,]+ takes the content path up to the next comma, so the headless mark and the scene must
  // follow it in this order.
  EXPECT_THAT(Read(data / "orvane-runner.log"),
              ::testing::ContainsRegex("orvane-runner [0-9.]+ started: seed 7, data " + data.Path().string() +
                                       ", content /[^,]+, headless, scene Scenes/Game"));
}

TEST(RunnerTest, StatsEndTheRunWithOneLineOfFrameTimes) {
  const TempDir data;
  const Outcome run = Launch({"--headless", "--frames", "12", "--stats", "--data-dir", data.Path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The $ ties the line to the end of the output: anything printed after the statistics fails the
  // test. The counted frames must be the 12 asked for, while the times may be any number with
  // three decimals.
  EXPECT_THAT(run.out, ::testing::ContainsRegex("stats frames 12 p50_ms [0-9]+\\.[0-9]{3} p99_ms [0-9]+\\.[0-9]{3} "
                                                "max_ms [0-9]+\\.[0-9]{3} over_16ms [0-9]+ over_500us [0-9]+\n$"));
}

// The runner with `arguments` after its data folder, refusing them before the game starts: it
// exits with `exitCode` and says `reason`.
Outcome ExpectRefused(const TempDir& data, const std::vector<std::string>& arguments, int exitCode, const char* reason) {
  // The data folder comes first and belongs to the caller, who can look afterwards for a
  // prefs.sqlite that a refused run must not have created.
  std::vector<std::string> all{"--data-dir", data.Path().string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // A command line accepted by mistake could play on without end. Ten seconds instead of the
  // default thirty cuts that short, and the killed run's code of -1 then fails the comparison
  // below.
  const Outcome run = Launch(all, std::chrono::seconds(10));
  EXPECT_EQ(run.exitCode, exitCode);
  EXPECT_THAT(run.err, HasSubstr(reason));
  return run;
}

TEST(RunnerTest, BadCommandLinesAreRefusedWithAReason) {
  // One command line without its data folder, and a part of the message it must give.
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  // Numbers are tried just outside their limits or plainly far from them: 0 frames where 1 is the
  // least, 241 fps where 240 is the most, sides of 10 and 99999 around 240 to 8192. The seed's
  // upper limit is the largest unsigned 64-bit number. Most rows also carry --frames, so a row
  // accepted by mistake would still end by itself.
  const Case cases[] = {
      {{"--no-such-flag"}, "--no-such-flag"},
      {{"--headless", "--frames"}, "--frames"},
      {{"--headless", "--frames", "ten"}, "--frames: ten is not a whole number of 1 or more"},
      {{"--headless", "--frames", "0"}, "--frames: 0 is not a whole number"},
      {{"--headless", "--frames", "-3"}, "--frames: -3 is not a whole number"},
      {{"--seed", "x", "--frames", "1"}, "--seed: x is not a whole number"},
      {{"--seed", "-1", "--frames", "1"}, "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
      {{"stray", "--frames", "1"}, "stray"},
      {{"--headless", "--levels", "3"}, "--levels needs --autoplay"},
      {{"--headless", "--autoplay", "--levels", "0"}, "--levels: 0 is not a whole number of 1 or more"},
      {{"--headless", "--autoplay", "--levels", "abc"}, "--levels: abc is not a whole number"},
      {{"--screenshot", "shot.png"}, "--screenshot needs --frames N"},
      {{"--headless", "--frames", "3", "--screenshot", "shot.png"}, "--screenshot needs a window"},
      {{"--windowed", "99999x99999", "--frames", "3"}, "each side from 240 to 8192"},
      {{"--windowed", "10x10", "--frames", "3"}, "each side from 240 to 8192"},
      {{"--windowed", "wide", "--frames", "3"}, "wide is not WIDTHxHEIGHT"},
      {{"--windowed", "416x896", "--fullscreen"}, "give one"},
      {{"--headless", "--windowed", "416x896"}, "--headless does not open"},
      {{"--headless", "--fps", "30", "--frames", "3"}, "--fps paces a window"},
      {{"--headless", "--gles", "--frames", "3"}, "--headless opens no window"},
      {{"--fps", "5", "--frames", "1"}, "--fps: 5 is not 0 or a whole number from 10 to 240"},
      {{"--fps", "241", "--frames", "1"}, "--fps"},
      {{"--fps", "fast", "--frames", "1"}, "--fps"},
      {{"--services-url", "http://127.0.0.1:8080/", "--frames", "1"}, "is not a server address ending in /v"},
  };
  // All the rows share this folder, so the one check after the loop covers every one of them.
  const TempDir data;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // Exit code 2 stands for a command line that is wrong in itself. The next test expects 1 for
    // one that reads well but asks for something that is not there.
    const Outcome run = ExpectRefused(data, c.arguments, 2, c.reason);
    EXPECT_THAT(run.err, HasSubstr("Run orvane-runner --help"));
    EXPECT_THAT(run.out, IsEmpty());
  }
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite")) << "a refused command line must not start the game";
}

TEST(RunnerTest, WhatTheMachineCannotGiveIsRefusedBeforeTheGameStarts) {
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  // These arguments are well formed, and only a look at the disk shows that the scene or folder is
  // missing. Both scene rows reach the same message: one checks its start, the other the list at
  // its end.
  const Case cases[] = {
      {{"--headless", "--frames", "3", "--scene", "Scenes/Nothing"},
       "no scene Scenes/Nothing in /"},  // followed by the list of the scenes there are
      {{"--headless", "--frames", "3", "--scene", "nothing"}, "the scenes are: Scenes/Game"},
      {{"--frames", "3", "--screenshot", "/no/such/folder/shot.png"}, "the folder /no/such/folder does not exist"},
      {{"--headless", "--frames", "3", "--content", "/no/such/content"}, "content folder not found: /no/such/content"},
  };
  const TempDir data;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // The returned Outcome is not needed, since the helper has already checked the exit code and
    // the reason.
    ExpectRefused(data, c.arguments, 1, c.reason);
  }
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite")) << "nothing ran";
}

TEST(RunnerTest, WithoutADisplayOnlyARunThatEndsByItselfGoesOnHeadless) {
  const TempDir data;
  // env -u removes both display variables from the child alone, so the test behaves the same on a
  // desktop and on a server, and this process keeps its own environment.
  const std::string runner = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(ORVANE_RUNNER_PATH) +
                             "' --data-dir '" + data.Path().string() + "' ";
  // Without --frames nothing would end a headless run, so the runner must refuse rather than go on
  // unseen. 2>&1 puts the error text into the output that is searched.
  const engine::testing::ShellRun endless = engine::testing::RunShell(runner + "2>&1");
  EXPECT_EQ(endless.exitCode, 1);
  EXPECT_THAT(endless.output, HasSubstr("no window to play in: run where there is a display, or add --headless"));
  // The same command with an end of its own: three frames can be played headless, so the missing
  // display is only reported.
  const engine::testing::ShellRun counted = engine::testing::RunShell(runner + "--frames 3 2>&1");
  EXPECT_EQ(counted.exitCode, 0) << counted.output;
  EXPECT_THAT(counted.output, HasSubstr("running headless instead"));
}

TEST(RunnerTest, AutoplayInAWindowWritesTheShotAfterItsLastFrame) {
  // GTEST_SKIP returns from the test, so nothing below runs on a machine without xvfb-run.
  if (!engine::testing::CanStartVirtualDisplay()) GTEST_SKIP() << "no xvfb-run to give the window a display";
  const TempDir data;
  const fs::path png = data / "autoplay.png";
  // xvfb-run -a picks a free display number, so runs side by side do not collide, and the LIBGL
  // variable makes Mesa draw in software, so no graphics card is needed.
  const engine::testing::ShellRun run = engine::testing::RunShell(
      "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" + std::string(ORVANE_RUNNER_PATH) +
      "' --autoplay --seed 1 --frames 30 --screenshot '" + png.string() + "' --data-dir '" + data.Path().string() +
      "' 2>&1");
  // If the shell never started, its exit code and output say nothing about the runner, so the test
  // stops here.
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(png)) << run.output;
}

TEST(RunnerTest, DeveloperBuildKeepsTheConfigurationsOptionalLogsOn) {
  const TempDir content;
  // The configuration is edited below, so the test works on a copy and leaves the source content
  // as it is for the other tests.
  fs::copy(ORVANE_SOURCE_CONTENT, content.Path(), fs::copy_options::recursive);
  std::string config = Read(content / "OVConfigData.json");
  const std::string off = "\"activeLogs\": 0";
  // This has to stop the test before the replacement: with npos as its position,
  // std::string::replace throws out_of_range.
  ASSERT_NE(config.find(off), std::string::npos);
  config.replace(config.find(off), off.size(), "\"activeLogs\": 1");
  Write(content / "OVConfigData.json", config);
  // Each call has a new data folder, so the second run cannot differ because of something the
  // first one saved.
  const auto run = [&](std::vector<std::string> extra) {
    const TempDir data;
    std::vector<std::string> arguments{"--headless", "--frames", "3", "--content", content.Path().string(),
                                       "--data-dir", data.Path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Launch(arguments);
  };
  EXPECT_THAT(run({"--developer-build"}).err, HasSubstr("[Velmora - Ressource Loader]"));
#ifdef NDEBUG
  // Only in a release build does the flag alone make it a test build (the sanitizer build is a
  // debug one, a test build either way).
  EXPECT_THAT(run({}).err, Not(HasSubstr("[Velmora - Ressource Loader]")));
#endif
}

// The autoplayer's own output: one line per attempt, the summary last.
struct AutoplayRun {
  // In the order they were printed, one for each line that starts with "level ".
  std::vector<std::string> attempts;
  std::string summary;
};

// rfind with position 0 can match only at the start of the line, so it works as a starts-with
// test. Other lines, such as digests, are passed over. The summary stays empty when none was
// printed, and the last one wins if there are several.
AutoplayRun ReadAutoplay(const std::string& out) {
  AutoplayRun run;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("level ", 0) == 0) run.attempts.push_back(line);
    if (line.rfind("summary ", 0) == 0) run.summary = line;
  }
  return run;
}

// Reads the whole number after a named field. The spaces around the name keep it from matching
// inside a longer word, but also mean that the first word of a line is never found. In "summary
// attempts 3 won 2", " won " is at 18, so the number is read from 18 + 3 + 2 = 23. A missing field
// fails the test and gives -1.
int Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + " ");
  if (at == std::string::npos) {
    ADD_FAILURE() << name << " missing in: " << line;
    return -1;
  }
  return std::stoi(line.substr(at + name.size() + 2));
}

// Takes the value from a dump line of key, type and value parted by tabs: "COINS1\tint\t40" gives
// "40". The tab after the key keeps LEVEL1 from matching LEVEL10. Searching for the last tab is
// enough because the dump writes a tab inside a value as \t. A missing key gives the same empty
// text as an empty value.
std::string PrefValue(const std::string& dump, const std::string& key) {
  for (const std::string& line : Lines(dump)) {
    if (line.rfind(key + "\t", 0) == 0) return line.substr(line.rfind('\t') + 1);
  }
  return "";
}

TEST(RunnerTest, AMapThatCannotBeLoadedIsPlayedByTheNextOneAndNamedOnce) {
  const TempDir content;
  fs::copy(ORVANE_SOURCE_CONTENT, content.Path(), fs::copy_options::recursive);
  // The JSON breaks off after its first key, so the file is there but cannot be parsed. Map1 is
  // left whole to take its place.
  Write(content / "Maps" / "Map0.json", "{\"name\": ");
  const TempDir data;
  // Whole levels are played here, so the limit is two minutes instead of Launch's thirty seconds.
  const Outcome run = Launch({"--headless", "--autoplay", "--levels", "2", "--seed", "1", "--content",
                              content.Path().string(), "--data-dir", data.Path().string()},
                             std::chrono::seconds(120));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("summary attempts 2 "));
  const std::vector<std::string> errors = ErrorLines(run);
  // Two levels are played but the broken map may be reported only once. The test stops on any
  // other count, since front() on an empty vector is undefined.
  ASSERT_EQ(errors.size(), 1u) << run.err;
  EXPECT_THAT(errors.front(), HasSubstr("Maps/Map0"));
  const std::string log = Read(data / "orvane-runner.log");
  EXPECT_THAT(log, HasSubstr("Maps/Map0 cannot be loaded: Maps/Map1 is played in its place"));
  EXPECT_THAT(log, HasSubstr("[Game] level 1 started on map Map1"));
}

TEST(RunnerTest, AutoplayEndsARunWhosePlayStartsNoLevel) {
  const TempDir content;
  fs::copy(ORVANE_SOURCE_CONTENT, content.Path(), fs::copy_options::recursive);
  // With every map removed and only a broken one written back, there is no next map to fall back
  // on. Write creates the folder again.
  fs::remove_all(content / "Maps");
  Write(content / "Maps" / "Map0.json", "{\"name\": ");
  const TempDir data;
  const Outcome run = Launch({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--content",
                              content.Path().string(), "--data-dir", data.Path().string()});
  // Told apart from the check below: -1 means that the run was killed at the time limit, 1 that it
  // noticed the failure and ended.
  ASSERT_NE(run.exitCode, -1) << "the run did not end by itself";
  EXPECT_EQ(run.exitCode, 1) << "a run that played nothing failed";
  EXPECT_THAT(run.err, HasSubstr("no level started: the run ends here"));
  EXPECT_THAT(run.out, HasSubstr("summary attempts 0 "));
  // The file's own line and the one saying no level can be built, whatever the presses of Play.
  EXPECT_THAT(run.err, HasSubstr("no map can be loaded, so no level can be built"));
  // An exact count, so a line repeated at each press of Play would show up here as a fourth.
  EXPECT_EQ(ErrorLines(run).size(), 3u) << run.err;
}

TEST(RunnerTest, AutoplayPlaysRepeatablyAndSavesWhatItReports) {
  const TempDir first;
  const TempDir second;
  // Both runs get the same arguments and an empty folder of their own. In a shared folder the
  // second would start from the first one's saved level and coins, and could not be compared with
  // it.
  const auto play = [](const TempDir& data) {
    return Launch({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--digest-every", "600", "--data-dir",
                   data.Path().string()},
                  std::chrono::seconds(120));
  };
  const Outcome run = play(first);
  EXPECT_THAT(run.out, ::testing::ContainsRegex("digest frame 600 [0-9a-f]{16}\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(ErrorLines(run), IsEmpty());
  const AutoplayRun report = ReadAutoplay(run.out);
  ASSERT_EQ(report.attempts.size(), 3u) << run.out;
  for (const std::string& line : report.attempts) {
    EXPECT_THAT(line, ::testing::MatchesRegex("level [0-9]+ map [A-Za-z0-9]+ char [A-Za-z]+ (won|lost|skipped|stuck) powers "
                                              "[A-Za-z,]+ walls [0-9]+ coins [0-9]+"));
  }
  // An ASSERT, because the sums further down read their numbers from this line with Field.
  ASSERT_THAT(report.summary, ::testing::MatchesRegex("summary attempts 3 won [0-9]+ lost [0-9]+ skipped [0-9]+ stuck "
                                                      "[0-9]+ coins [0-9]+ earned [0-9]+ spent [0-9]+ interstitials [0-9]+ rewarded [0-9]+"));

  // The log tells a level's story by map, for a player's bug report.
  const std::string log = Read(first / "orvane-runner.log");
  EXPECT_THAT(log, HasSubstr("[Game] level 1 started on map Map0"));
  EXPECT_THAT(log, ::testing::ContainsRegex("\\[Game\\] level 1 (won|lost) on map Map0"));

  const Outcome again = play(second);
  // The digests are part of the standard output, so this one comparison covers the state every 600
  // frames as well as the attempts and the summary.
  EXPECT_EQ(again.out, run.out) << "one seed, one game, frame for frame by the digests";

  const Outcome dump = Launch({"--dump-prefs", "--data-dir", first.Path().string()});
  // Only a level that was won or skipped moves the player on, and a new player is at level 1: two
  // won and one lost in three attempts must leave LEVEL1 at 3.
  const int advanced = Field(report.summary, "won") + Field(report.summary, "skipped");
  EXPECT_EQ(PrefValue(dump.out, "LEVEL1"), std::to_string(1 + advanced)) << dump.out;
  const int coins = Field(report.summary, "coins");
  // A new folder starts with no coins, so the balance is simply what came in less what went out:
  // 120 earned and 100 spent leave 20.
  EXPECT_EQ(coins, Field(report.summary, "earned") - Field(report.summary, "spent"));
  EXPECT_EQ(PrefValue(dump.out, "COINS1"), std::to_string(coins)) << dump.out;
}

TEST(RunnerTest, SceneThatCannotBeLoadedStopsTheGameWithALineNamingIt) {
  struct Case {
    const char* name;
    const char* sceneText;  // null: no scene file at all
    const char* reason;
  };
  const Case cases[] = {
      {"missing", nullptr, "the scenes are"},
      {"malformed", "{\"name\": \"Main\", \"children\": [", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir content;
    const TempDir data;
    // Makes a content folder that exists but has no scene in it, so the first case fails on the
    // scene and not on the folder.
    Write(content / "Other/Readme.txt", "not a scene");
    if (c.sceneText) Write(content / "Scenes/Main.json", c.sceneText);
    const Outcome run = Launch({"--headless", "--frames", "5", "--scene", "Scenes/Main", "--content", content.Path().string(), "--data-dir",
                             data.Path().string()});
    EXPECT_NE(run.exitCode, 0);
    const std::vector<std::string> errors = ErrorLines(run);
    ASSERT_FALSE(errors.empty()) << run.err;
    // This content has no services root either; that is said on its own line.
    int withReason = 0;
    // Other error lines are allowed, but exactly one must hold both the scene's name and the
    // reason. Two would mean that the same failure is reported twice.
    for (const std::string& line : errors) {
      if (line.find("Scenes/Main") != std::string::npos && line.find(c.reason) != std::string::npos) ++withReason;
    }
    EXPECT_EQ(withReason, 1) << run.err;
  }
}

TEST(RunnerTest, DumpPrefsPrintsEveryEntrySortedByKey) {
  const TempDir data;
  {
    // The inner block ends the store's life before the child process opens the same file.
    const auto store = engine::PrefsStore::Open((data / "prefs.sqlite").string());
    ASSERT_TRUE(store);
    store->SetString("player.name", "Ada Lovelace");
    store->SetInt("level", 12);
    store->SetFloat("volume", 0.75f);
    store->SetInt("best score", -40);
    // The tab and the newline are the dump's own separators. Printed raw, they would split this
    // entry into more columns and lines, so they must come out as \t and \n.
    store->SetString("note", "tab\there\nand a line");
    store->SetFloat("level", 2.5f);  // replaces the int of the same key
  }
  const Outcome dump = Launch({"--dump-prefs", "--data-dir", data.Path().string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  // ElementsAre checks count and order together. The keys were set in another order, so the
  // sorting is tested, and "level" may appear only once, as the float that replaced the int.
  EXPECT_THAT(Lines(dump.out), ElementsAre("best score\tint\t-40", "level\tfloat\t2.5",
                                           "note\tstring\ttab\\there\\nand a line",
                                           "player.name\tstring\tAda Lovelace", "volume\tfloat\t0.75"));
}

TEST(RunnerTest, CorruptPrefsFileIsMovedAsideAndTheGameStillStarts) {
  const TempDir data;
  // One byte repeated cannot pass for a SQLite database, which must begin with a fixed header
  // text.
  const std::string garbage(8192, '\x5a');
  Write(data / "prefs.sqlite", garbage);

  const Outcome run = Launch({"--headless", "--frames", "3", "--data-dir", data.Path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("prefs.sqlite"));

  std::vector<fs::path> keptAside;
  for (const auto& entry : fs::directory_iterator(data.Path())) {
    // Only the start of the name is fixed, so whatever follows "corrupt" may change without
    // breaking this test.
    if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt")) keptAside.push_back(entry.path());
  }
  ASSERT_EQ(keptAside.size(), 1u);
  EXPECT_EQ(Read(keptAside.front()), garbage) << "the damaged file is kept as it was";

  const Outcome dump = Launch({"--dump-prefs", "--data-dir", data.Path().string()});
  EXPECT_EQ(dump.exitCode, 0);
  // The fresh store holds only what this one launch wrote: it was counted as the first.
  EXPECT_THAT(dump.out, HasSubstr("OV_PLAYER_LAUNCH_COUNT1\tint\t1\n"));
}

TEST(RunnerTest, EachLaunchIsCountedAndTheFirstLaunchTimeIsKept) {
  const TempDir data;
  // Holds the whole entry as dumped in the first round, key and type included, for comparison with
  // the later rounds.
  std::string firstTimestamp;
  for (int launch = 1; launch <= 3; ++launch) {
    ASSERT_EQ(Launch({"--headless", "--frames", "5", "--data-dir", data.Path().string()}).exitCode, 0);
    const Outcome dump = Launch({"--dump-prefs", "--data-dir", data.Path().string()});
    // A dump runs in every round too, yet the count must equal the number of games launched:
    // reading the saved data is not a launch.
    EXPECT_THAT(dump.out, HasSubstr("OV_PLAYER_LAUNCH_COUNT1\tint\t" + std::to_string(launch) + "\n"));
    const size_t at = dump.out.find("TIMESTAMP1\tint\t");
    ASSERT_NE(at, std::string::npos) << dump.out;
    // Cuts from the key to the end of its line, so entries that follow and may change between
    // launches stay out of the comparison.
    const std::string timestamp = dump.out.substr(at, dump.out.find('\n', at) - at);
    if (launch == 1) firstTimestamp = timestamp;
    EXPECT_EQ(timestamp, firstTimestamp) << "the first launch's time is written once";
  }
  // Each launch began its own log; the earlier ones moved aside.
  const std::string log = Read(data / "orvane-runner.log");
  const std::vector<std::string> lines = Lines(log);
  // Three games have run in this folder, so a log that was added to instead of begun afresh would
  // hold more than one such line.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find(" started: ") != std::string::npos; }), 1) << log;
  EXPECT_TRUE(fs::exists(data / "orvane-runner.2.log"));
}

// What the player's ads left in a data folder: the stored counters, the pending small revenues
// and the impressions reported to app analytics.
struct AdsLeft {
  int interstitials = 0;
  int rewarded = 0;
  // Each key begins with the ad's format directly followed by its source, which is how the last
  // test matches a sum to its impressions.
  std::map<std::string, double> pending;
  // In the order of the journal, oldest first, so the position of an impression can tell which
  // launch reported it.
  std::vector<nlohmann::json> impressions;
};

AdsLeft ReadAdsLeft(const TempDir& data) {
  AdsLeft left;
  const Outcome dump = Launch({"--dump-prefs", "--data-dir", data.Path().string()});
  // PrefValue gives an empty text for a counter that was never stored, and atoi turns that into 0.
  left.interstitials = std::atoi(PrefValue(dump.out, "INTERSTITIALS_NB1").c_str());
  left.rewarded = std::atoi(PrefValue(dump.out, "REWARDEDS_NB1").c_str());
  // All the sums are stored as one JSON object in a single entry. The check for an empty text
  // matters because parsing one would throw.
  const std::string pending = PrefValue(dump.out, "MOLTRANE_REVENUE1");
  if (!pending.empty()) left.pending = nlohmann::json::parse(pending).get<std::map<std::string, double>>();
  // A journal that does not exist fails to open, the loop ends at once and no impressions are
  // returned.
  std::ifstream journal(data / "sdk_app_analytics.jsonl");
  for (std::string line; std::getline(journal, line);) {
    // With exceptions off, a line that is not valid JSON gives a discarded value, which is not an
    // object and is passed over by the next check.
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (entry.is_object() && entry.value("name", "") == "ad_impression") left.impressions.push_back(entry["parameters"]);
  }
  return left;
}

TEST(RunnerTest, TheAutoplayerMeetsTheAdsAndTheirCountsRevenuesAndPendingSumsAreKept) {
  const TempDir data;
  // Long enough for sums below the reporting threshold to wait at its end.
  const Outcome run = Launch({"--headless", "--autoplay", "--levels", "15", "--seed", "1", "--data-dir", data.Path().string()},
                             std::chrono::seconds(120));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const AutoplayRun report = ReadAutoplay(run.out);
  const AdsLeft first = ReadAdsLeft(data);
  // The shipped pacing holds the first interstitial of a first launch back for minutes.
  EXPECT_GE(first.interstitials, 1);
  EXPECT_GE(first.rewarded, 1);
  // The folder was new, so the stored counters cover this run alone and must equal the
  // autoplayer's own count.
  EXPECT_EQ(Field(report.summary, "interstitials"), first.interstitials) << report.summary;
  EXPECT_EQ(Field(report.summary, "rewarded"), first.rewarded) << report.summary;
  EXPECT_FALSE(first.impressions.empty());
  // Without a pending sum the loop at the end would have nothing to go through and the test would
  // pass without checking anything.
  ASSERT_FALSE(first.pending.empty()) << "small revenues wait for more";

  // Another launch carries the sums on: each pending one is still there (grown, maybe), or was
  // reported with at least its own value once an impression of its kind took it over the line.
  ASSERT_EQ(Launch({"--headless", "--frames", "900", "--data-dir", data.Path().string()}).exitCode, 0);
  const AdsLeft second = ReadAdsLeft(data);
  // Every sum must be accounted for in one of two ways: still pending and no smaller, or gone from
  // the store and found in a new impression.
  for (const auto& [key, sum] : first.pending) {
    if (second.pending.contains(key)) {
      EXPECT_GE(second.pending.at(key), sum) << key;
      continue;
    }
    // The journal is carried on by the second launch, so the search skips what the first had
    // already reported: with 40 impressions before and 43 now, only the last three count.
    const auto reported = std::find_if(second.impressions.begin() + static_cast<long>(first.impressions.size()),
                                       second.impressions.end(), [&](const nlohmann::json& event) {
                                         // The format and source must match the start of the key
                                         // and the value must cover the sum: a pending 0.004 is
                                         // accounted for by an impression of 0.006, not by one of
                                         // 0.003.
                                         return key.starts_with(event["ad_format"].get<std::string>() +
                                                                event["ad_source"].get<std::string>()) &&
                                                event["value"].get<double>() >= sum;
                                       });
    EXPECT_NE(reported, second.impressions.end()) << key << " was lost";
  }
}

}  // namespace
}  // namespace Orvane
