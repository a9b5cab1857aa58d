// A run recorded with --record and played again with --replay, as a tester and a developer
// would: the same game, the same saved data, and recordings that cannot replay refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/recording/sha256.h"
#include "tests/apps/runner_launch.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;
using launch::ErrorLines;
using launch::Launch;
using launch::Lines;
using launch::Outcome;
using launch::Read;
using launch::Write;
using ::testing::HasSubstr;
using ::testing::SizeIs;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// The replay's temporary folder goes under TMPDIR, so a test can see that nothing was left.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  TempDir dir_;
  const fs::path tmp_ = dir_.Path() / "tmp";
  const fs::path tape_ = dir_.Path() / "run.tape";
  const fs::path data_ = dir_.Path() / "data";
};

TEST_F(ReplayTest, AReplayedAutoplayRunPlaysTheSameLevelsAndLeavesTheSameSavedData) {
  // A second launch, so that the recording starts from saved data and not from nothing.
  ASSERT_EQ(Launch({"--headless", "--autoplay", "--levels", "2", "--seed", "7", "--data-dir", data_.string()}).exitCode, 0);
  const Outcome recorded = Launch({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir",
                                   data_.string(), "--record", tape_.string()});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const Outcome prefs = Launch({"--data-dir", data_.string(), "--dump-prefs"});

  const Outcome replayed = Launch({"--replay", tape_.string(), "--dump-prefs"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  // The autoplayer's lines and summary, then the replay's saved entries, timestamps included.
  EXPECT_EQ(replayed.out, recorded.out + prefs.out);
  EXPECT_THAT(Lines(recorded.out), SizeIs(5));  // the start, three attempts, the summary
  EXPECT_THAT(prefs.out, HasSubstr("TIMESTAMP1\tint\t"));
  EXPECT_TRUE(Entries(tmp_).empty()) << "the replay's data folder is left behind";
}

// A player's run goes by the machine's clock, frames of whatever length it measured: the
// replay must move by those lengths, not by its own clock, to reach the same state.
TEST_F(ReplayTest, APlayersRunOnTheMachinesClockReplaysToTheSameDigestsAndSavedData) {
  const engine::testing::ShellRun recorded = engine::testing::RunShell(
      "timeout -s TERM 5 '" ORVANE_RUNNER_PATH "' --headless --digest-every 30 --data-dir '" + data_.string() +
      "' --record '" + tape_.string() + "' 2>/dev/null");
  ASSERT_TRUE(recorded.started);
  const Outcome prefs = Launch({"--data-dir", data_.string(), "--dump-prefs"});
  const Outcome replayed = Launch({"--replay", tape_.string(), "--digest-every", "30", "--dump-prefs"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  // A loaded machine (or a sanitizer build) may play only a few dozen frames in those seconds.
  EXPECT_THAT(recorded.output, HasSubstr("digest frame 30 ")) << "the run was too short to show anything";
  EXPECT_EQ(replayed.out, recorded.output + prefs.out);
}

// Recordings rewritten with a sound checksum, so that what is refused is what they say.
std::string Resealed(const std::string& tape, const std::string& from, const std::string& to) {
  std::string body = tape.substr(0, tape.rfind("end frames"));
  body.replace(body.find(from), from.size(), to);
  const std::string trailer = tape.substr(tape.rfind("end frames"));
  const std::string frames = trailer.substr(0, trailer.find(" sha256"));
  return body + frames + " sha256 " + Sha256Hex(body) + "\n";
}

TEST_F(ReplayTest, RecordingsThatCannotReplayAreRefusedWithOneLineAndWriteNothing) {
  ASSERT_EQ(Launch({"--headless", "--autoplay", "--levels", "1", "--seed", "2", "--data-dir", data_.string(), "--record",
                    tape_.string()})
                .exitCode,
            0);
  const std::string tape = Read(tape_);
  const std::string content = ORVANE_SOURCE_CONTENT;
  // Content that differs by one file, as another build's would.
  const fs::path otherContent = dir_.Path() / "content";
  fs::copy(content, otherContent, fs::copy_options::recursive);
  Write(otherContent / "OVConfigData.json", Read(otherContent / "OVConfigData.json") + " ");

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> extra;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"cut short", tape.substr(0, tape.size() / 2), {}, "it is cut short"},
      {"a byte changed", std::string(tape).replace(tape.find("frame 9 ") + 6, 1, "8"), {}, "it is damaged"},
      {"another version", Resealed(tape, "version 0.1.0", "version 0.0.9"), {}, "made by version 0.0.9"},
      {"other content", tape, {"--content", otherContent.string()}, "made with other content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_.Path() / "bad.tape";
    Write(file, c.bytes);
    std::vector<std::string> arguments{"--replay", file.string(), "--dump-prefs"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const Outcome outcome = Launch(arguments);
    EXPECT_EQ(outcome.exitCode, 2);
    ASSERT_THAT(ErrorLines(outcome), SizeIs(1)) << outcome.err;
    EXPECT_THAT(ErrorLines(outcome)[0], HasSubstr("cannot replay " + file.string() + ": "));
    EXPECT_THAT(ErrorLines(outcome)[0], HasSubstr(c.reason));
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_TRUE(Entries(tmp_).empty()) << "a refused replay wrote a data folder";
  }
}

}  // namespace
}  // namespace Orvane
