// The game executable against the collector on loopback, as the studio runs it: what arrives
// after autoplay runs, when the server is down or refuses, when the process is killed, and
// the attribution event of the twentieth launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "tools/collector/collector.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
using engine::testing::RunShell;
using engine::testing::ShellRun;
using engine::testing::TempDir;
using Json = nlohmann::json;

// Single quotes make the shell take spaces and other special characters in the path literally; the
// path itself must hold no single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Blocks until the executable exits. Calls with the same `data` folder act as successive launches
// of one installation. An empty `url` leaves the option out, and stderr is dropped so that the
// output holds only what AttemptLines counts.
ShellRun Play(const fs::path& data, int levels, const std::string& url) {
  std::string command = std::string(ORVANE_RUNNER_PATH) + " --headless --autoplay --levels " + std::to_string(levels) +
                        " --seed 1 --data-dir " + Quoted(data);
  if (!url.empty()) command += " --services-url " + url;
  return RunShell(command + " 2>/dev/null");
}

int AttemptLines(const std::string& output) {
  int count = 0;
  // The first match may stand at the very start of the output, with no newline before it; later
  // ones must open a line. "level 1\nlevel 2\n" matches at 0, then at the newline at 7, and gives
  // 2.
  for (size_t at = output.find("level "); at != std::string::npos; at = output.find("\nlevel ", at + 1)) ++count;
  return count;
}

// Built only after Start() has succeeded, since the port is read from the running collector.
std::string Url(const Orvane::Collector& collector) { return "http://127.0.0.1:" + std::to_string(collector.Port()) + "/v"; }

TEST(SessionUpload, AnAutoplayRunLeavesOneSessionWithItsAttemptsAndTheGroupStaysAcrossLaunches) {
  TempDir dir;
  Orvane::Collector collector({.dbPath = (dir / "collector.sqlite").string()});
  ASSERT_TRUE(collector.Start());
  const ShellRun first = Play(dir / "game", 5, Url(collector));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(collector.Sessions().size(), 1u);
  const Json document = Json::parse(collector.Sessions()[0].body);
  EXPECT_EQ(document["session"]["games"].size(), static_cast<size_t>(AttemptLines(first.output))) << first.output;
  EXPECT_EQ(AttemptLines(first.output), 5);
  // The fixed 4 and the [89ab] are the version and variant digits of a random UUID.
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(document["session"]["key"].get<std::string>(), v4));
  const std::string group = document["game_ab_testing"];
  EXPECT_TRUE(group == "1-control" || group == "1-a" || group == "1-b") << group;

  // Same folder and same seed: the group must come back unchanged while the session key must
  // differ.
  for (int run = 0; run < 2; ++run) ASSERT_EQ(Play(dir / "game", 1, Url(collector)).exitCode, 0);
  const auto sessions = collector.Sessions();
  ASSERT_EQ(sessions.size(), 3u);
  for (const auto& session : sessions) EXPECT_EQ(Json::parse(session.body)["game_ab_testing"], group);
  EXPECT_NE(sessions[1].sessionKey, sessions[0].sessionKey) << "the same seed, yet every session its own key";

  const ShellRun dump = RunShell(std::string(ORVANE_COLLECTOR_PATH) + " --dump --db " + Quoted(dir / "collector.sqlite"));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  std::string expected;
  // ordered_json keeps the keys in the order they arrived; plain Json would sort them, and the
  // text could then differ from the dump.
  for (const auto& session : sessions) expected += nlohmann::ordered_json::parse(session.body).dump() + "\n";
  EXPECT_EQ(dump.output, expected) << "every document, compact, one a line, in arrival order";
}

TEST(SessionUpload, SessionsTheServerRefusedOrNeverSawArriveOnceItIsBack) {
  TempDir dir;
  Orvane::Collector collector({.dbPath = (dir / "collector.sqlite").string(), .status = 500});
  ASSERT_TRUE(collector.Start());
  ASSERT_EQ(Play(dir / "game", 1, Url(collector)).exitCode, 0);
  EXPECT_TRUE(collector.Sessions().empty()) << "a 500 stores nothing";
  // A port nobody listens on: a collector that has come and gone.
  std::string gone;
  {
    Orvane::Collector closed({});
    ASSERT_TRUE(closed.Start());
    // The address outlives the block, while the collector is destroyed at its end and gives up the
    // port.
    gone = Url(closed);
  }
  ASSERT_EQ(Play(dir / "game", 1, gone).exitCode, 0);
  // The same collector keeps running, so its address and database stay the same and only its
  // answer changes.
  collector.SetStatus(200);
  ASSERT_EQ(Play(dir / "game", 1, Url(collector)).exitCode, 0);
  const auto sessions = collector.Sessions();
  ASSERT_EQ(sessions.size(), 3u) << "the refused one, the one sent nowhere, and the last run's";
  EXPECT_NE(sessions[0].sessionKey, sessions[1].sessionKey);
  EXPECT_NE(sessions[1].sessionKey, sessions[2].sessionKey);
}

TEST(SessionUpload, ARunKilledMidSessionIsSentAtTheNextLaunchAsOfItsLastCheckpoint) {
  TempDir dir;
  // The shell loop below polls this file up to 400 times, 0.05 s apart, so it waits about 20 s at
  // most before the kill.
  const fs::path out = dir / "out.txt";
  // Killed without warning once two attempts have been printed.
  const ShellRun killed = RunShell("( " + std::string(ORVANE_RUNNER_PATH) + " --headless --autoplay --levels 30 --seed 1 --data-dir " +
                                   Quoted(dir / "game") + " > " + Quoted(out) + " 2>/dev/null & pid=$!; for i in $(seq 1 400); do " +
                                   "[ \"$(grep -c '^level ' " + Quoted(out) + ")\" -ge 2 ] && break; sleep 0.05; done; kill -9 $pid; wait $pid ) 2>/dev/null");
  // Only the start is asserted: the exit code comes from waiting on a killed process, so it is not
  // expected to be 0.
  ASSERT_TRUE(killed.started);
  // The killed run was given no services address, so its session can only come from what it left
  // in the data folder.
  Orvane::Collector collector({.dbPath = (dir / "collector.sqlite").string()});
  ASSERT_TRUE(collector.Start());
  ASSERT_EQ(Play(dir / "game", 1, Url(collector)).exitCode, 0);
  const auto sessions = collector.Sessions();
  ASSERT_EQ(sessions.size(), 2u);
  const Json recovered = Json::parse(sessions[0].body)["session"];
  // At least two, not exactly two: further attempts may end between the poll that sees the second
  // line and the kill.
  EXPECT_GE(recovered["games"].size(), 2u);
  EXPECT_GE(recovered["playtime"].get<int>(), 1000);
}

TEST(SessionUpload, ADamagedOutboxIsKeptAsideAndTheGameStillPlaysAndSends) {
  TempDir dir;
  fs::create_directories(dir / "game");
  // The temporary stream closes at the end of this statement, so the bytes, which are no SQLite
  // header, are on disk before the launch.
  std::ofstream(dir / "game" / "session_outbox.sqlite") << std::string(8192, '#');
  Orvane::Collector collector({.dbPath = (dir / "collector.sqlite").string()});
  ASSERT_TRUE(collector.Start());
  // Play() would discard stderr; here it is merged into the output so the message about the
  // damaged file can be searched for.
  const ShellRun run = RunShell(std::string(ORVANE_RUNNER_PATH) + " --headless --autoplay --levels 1 --seed 1 --data-dir " +
                                Quoted(dir / "game") + " --services-url " + Url(collector) + " 2>&1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("session_outbox.sqlite is damaged"), std::string::npos) << run.output;
  EXPECT_EQ(collector.Sessions().size(), 1u);
  int kept = 0;
  for (const auto& file : fs::directory_iterator(dir / "game")) {
    // Each match adds 1; whatever follows "corrupt-" in the name is left open.
    kept += file.path().filename().string().starts_with("session_outbox.sqlite.corrupt-");
  }
  EXPECT_EQ(kept, 1);
}

TEST(SessionUpload, TheTwentiethLaunchReachesTheAttributionJournalOnce) {
  TempDir dir;
  // One launch beyond the twentieth shows that the event is not repeated.
  for (int launch = 1; launch <= 21; ++launch) {
    // Two seconds of frames: past the mediation's start, which starts attribution.
    const ShellRun run = RunShell(std::string(ORVANE_RUNNER_PATH) + " --headless --frames 120 --data-dir " + Quoted(dir.Path()) + " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0) << "launch " << launch;
  }
  std::ifstream journal(dir / "sdk_attribution.jsonl");
  int sent = 0;
  for (std::string line; std::getline(journal, line);) {
    // With exceptions off, a line that is not JSON comes back discarded, and the check below skips
    // it before any key is read.
    const Json entry = Json::parse(line, nullptr, false);
    sent += !entry.is_discarded() && entry["kind"] == "event" && entry["name"] == "20_game_launch";
  }
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace Orvane
