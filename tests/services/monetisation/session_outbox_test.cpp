// The outbox that keeps session documents until the server has them: what is kept, what is
// dropped, when it is tried again, and what survives a damaged file or a killed process.

#include "services/monetisation/session_outbox.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs/document_outbox.h"
#include "tests/services/monetisation/measurement_fixture.h"
#include "tests/support/temp_dir.h"

namespace Orvane::Velmora::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using engine::testing::TempDir;

// The smallest document from which the collector can read a session key. With a one-letter key it
// is 23 bytes long, which matters for the byte limit below.
std::string Document(const std::string& key) { return R"({"session":{"key":")" + key + R"("}})"; }

// Keeps the order of the store, oldest first, so comparisons check both what is kept and in which
// order.
std::vector<std::string> Keys(const engine::DocumentOutbox& store) {
  std::vector<std::string> keys;
  for (const engine::OutboxEntry& entry : store.Entries()) keys.push_back(entry.key);
  return keys;
}

TEST(DocumentOutboxTest, AFullOutboxDropsTheOldestAndSaysHowMany) {
  TempDir dir;
  engine::LogCapture logs;
  // The sink is a local object, so it has to be removed before this test returns.
  engine::log::AddSink(logs);
  const std::string path = (dir / "outbox.sqlite").string();
  {
    auto store = engine::DocumentOutbox::Open(path, {.maxDocuments = 3, .maxBytes = 1000});
    for (const char* key : {"a", "b", "c"}) store->Put(key, Document(key), false);
    // The third argument marks the document as open. Replacing one does not add to the count, so
    // the full store drops nothing here.
    store->Put("b", Document("b2"), true);  // a key put again keeps its place
    // A fourth document is one too many, and "a", the oldest, goes.
    store->Put("d", Document("d"), false);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(logs.Count("is full (3 documents, 1000 bytes): dropped the 1 oldest document"), 1);
    // Here the bytes decide: 990 plus even one 23-byte document is 1013, over the limit of 1000,
    // so all three older ones have to go.
    store->Put("big", std::string(990, ' '), false);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"big"}));
    EXPECT_EQ(logs.Count("dropped the 3 oldest documents"), 1);
    // 990 and 23 bytes do not fit together either, so "big" is dropped and only "e" is left for
    // the reopening.
    store->Put("e", Document("e"), true);
  }
  // What a later process finds: the same queue, the open document still open until closed.
  auto reopened = engine::DocumentOutbox::Open(path, {.maxDocuments = 3, .maxBytes = 1000});
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Keys(*reopened), (std::vector<std::string>{"e"}));
  EXPECT_TRUE(reopened->Entries()[0].open);
  // Returns how many documents it closed. Only the mark changes; the text is still the one stored
  // before.
  EXPECT_EQ(reopened->CloseLeftOpen(), 1);
  EXPECT_FALSE(reopened->Entries()[0].open);
  EXPECT_EQ(reopened->Text(reopened->Entries()[0].id), Document("e"));
  engine::log::RemoveSink(logs);
}

TEST(DocumentOutboxTest, ADamagedFileIsKeptAsideAndAFreshOutboxTakesItsPlace) {
  TempDir dir;
  engine::LogCapture logs;
  engine::log::AddSink(logs);
  const fs::path path = dir / "outbox.sqlite";
  // The stream is a temporary and closes at the end of this statement, so all the bytes are on
  // disk before Open reads them. They are not a SQLite database.
  std::ofstream(path) << std::string(4096, 'x');
  auto store = engine::DocumentOutbox::Open(path.string(), {});
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->Entries().empty());
  // Shows that the replacement can be written to and is not merely empty.
  EXPECT_TRUE(store->Put("a", Document("a"), false));
  int kept = 0;
  // The damaged file is looked for by prefix, since the rest of its name varies.
  for (const auto& file : fs::directory_iterator(dir.Path())) kept += file.path().filename().string().starts_with("outbox.sqlite.corrupt-");
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(logs.Contains("is damaged"));
  engine::log::RemoveSink(logs);
}

// The expected values follow from 2 to the power of the failures, at most 300 s, times a factor
// between a half and one set by the jitter. Five failures with jitter 0.5 give 32 x 0.75 = 24;
// nine would give 512 and are held at 300; a thousand must not overflow, and with jitter 0 give
// 150.
TEST(RetryDelayTest, DoublesUpToTheCapWithJitterOfHalfItsLength) {
  struct Case {
    int failures;
    double jitter;
    double seconds;
  };
  for (const Case c : {Case{1, 0.999999, 2.0}, Case{1, 0.0, 1.0}, Case{2, 0.999999, 4.0}, Case{5, 0.5, 24.0},
                       Case{9, 0.999999, 300.0}, Case{1000, 0.0, 150.0}}) {
    SCOPED_TRACE(c.failures);
    EXPECT_NEAR(SessionOutbox::RetryDelaySeconds(c.failures, c.jitter), c.seconds, 1e-3);
  }
}

// An outbox of its own on the services' request manager, with a real time the test moves.
class SessionOutboxTest : public MeasurementTest {
 protected:
  void SetUp() override {
    StartServices(/*server=*/true);
    own_ = std::make_unique<SessionOutbox>(engine::DocumentOutbox::Open((dir_ / "outbox.sqlite").string(), {}),
                                           root().requestManager(), time_);
  }

  // Frames (which deliver the replies) until nothing of this outbox is on the wire.
  bool Settle() {
    return RunUntil([&] {
      // Pumped before the check, so a document that is due goes out and is waited for. If none is
      // due, nothing is in flight and Settle returns true at once.
      own_->Pump();
      return own_->InFlight() == 0;
    });
  }

  void Later(double seconds) { time_.StartFrame(seconds); }

  TempDir dir_;
  engine::FrameTime time_;
  // Declared last and so destroyed first: the outbox is gone before the folder its file lies in
  // and before the clock value its callback reads.
  std::unique_ptr<SessionOutbox> own_;
};

TEST_F(SessionOutboxTest, AServerErrorKeepsTheDocumentUntilARetryGetsThrough) {
  collector_->SetStatus(500);
  own_->Submit("s1", Document("s1"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(own_->Waiting(), 1u);
  EXPECT_TRUE(world.Logs().Contains("session s1 not delivered (HTTP 500); kept, next try in"));
  collector_->SetStatus(200);
  // After one failure the delay is between 1 and 2 s depending on the jitter, so half a second is
  // too early in every case.
  Later(0.5);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(own_->Waiting(), 1u) << "not before its delay";
  // Now 2.5 s since the failure, beyond the longest possible first delay.
  Later(2.0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(own_->Waiting(), 0u);
  // The attempt answered with 500 is not listed, so one entry means one accepted delivery.
  ASSERT_EQ(collector_->Sessions().size(), 1u);
  EXPECT_EQ(collector_->Sessions()[0].sessionKey, "s1");
}

TEST_F(SessionOutboxTest, ADocumentTheServerRefusesIsDroppedAndTheOthersStillGo) {
  // Unlike a 500, a 400 is final: sending the same document again would not change the answer, and
  // keeping it would only take up room.
  collector_->SetStatus(400);
  own_->Submit("bad", Document("bad"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(own_->Waiting(), 0u);
  EXPECT_EQ(world.Logs().Count("the server refused session bad (HTTP 400); dropped it"), 1);
  collector_->SetStatus(200);
  own_->Submit("good", Document("good"));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(collector_->Sessions().size(), 1u);
  EXPECT_EQ(collector_->Sessions()[0].sessionKey, "good");
}

TEST_F(SessionOutboxTest, AServerThatHangsTimesOutAndTheDocumentStays) {
  collector_->SetHangPath(Orvane::kSessionPath);
  world.GetEngine().Http().SetTimeouts({.connectSeconds = 0.3, .totalSeconds = 0.3});
  own_->Submit("slow", Document("slow"));
  const uint64_t frameBefore = world.GetClock().FrameCount();
  ASSERT_TRUE(Settle());
  EXPECT_GT(world.GetClock().FrameCount(), frameBefore + 5) << "frames went on while the server said nothing";
  EXPECT_EQ(own_->Waiting(), 1u);
  EXPECT_TRUE(world.Logs().Contains("session slow not delivered ("));
  collector_->SetHangPath({});
}

TEST_F(SessionOutboxTest, TheDocumentsWaitWhileNoServerIsConfigured) {
  // Takes away the address that SetUp installed.
  RequestManager::OverrideServerAddress({});
  own_->Submit("a", Document("a"));
  own_->Submit("b", Document("b"));
  world.RunFrames(3);
  EXPECT_EQ(own_->Waiting(), 2u);
  EXPECT_EQ(own_->InFlight(), 0);
  // Two documents were submitted, but the notice appears once and not for each of them.
  EXPECT_EQ(world.Logs().Count("no game-services server configured: session documents wait in"), 1);
}

// A loaded machine (here, sleeps between frames) must not bring a retry forward: the services'
// outbox waits out its delay in the engine's real time, frame time in a test world.
TEST_F(MeasurementTest, TheServicesOutboxTimesItsRetriesInFramesWhateverTheMachinesPace) {
  StartServices(/*server=*/true);
  collector_->SetStatus(500);
  analytics().SessionEnd();
  ASSERT_TRUE(RunUntil([&] { return outbox().InFlight() == 0; }));
  const double failedAt = world.GetEngine().RealTime().Now();
  collector_->SetStatus(200);

  // 0.9 s of frames over 2.1 s of the machine's: past the longest first delay (2 s) by the
  // machine's time, short of the shortest (1 s) by the frames'.
  for (int frame = 0; frame < 54; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    world.RunFrames(1);
  }
  EXPECT_TRUE(collector_->Sessions().empty()) << "retried before its delay";

  ASSERT_TRUE(RunUntil([&] { return !collector_->Sessions().empty(); }));
  EXPECT_GE(world.GetEngine().RealTime().Now() - failedAt, 1.0);
}

TEST(SessionOutboxReplyTest, AnAcknowledgementThatIsNotJsonStillCountsAsDelivered) {
  Orvane::Collector odd({.replyText = "thanks!"});
  ASSERT_TRUE(odd.Start());
  RequestManager::OverrideServerAddress("http://127.0.0.1:" + std::to_string(odd.Port()) + "/v");
  {
    engine::testing::TestWorld world;
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1);
    AnalyticsManager& analytics = Live(OVManager::instance()->analyticsManager().Get());
    analytics.SessionEnd();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Live(analytics.Outbox()).Waiting() > 0 && std::chrono::steady_clock::now() < deadline) {
      world.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Live(analytics.Outbox()).Waiting(), 0u);
    EXPECT_TRUE(world.Logs().Contains("its reply is not JSON; the session counts as delivered"));
  }
  RequestManager::OverrideServerAddress({});
  EXPECT_EQ(odd.Sessions().size(), 1u);
}

// A process killed during a level leaves its files as they were at its last checkpoint (the
// level's start, then the ad shown in it): a copy of the data folder taken then is what the
// next launch finds.
TEST(SessionRecoveryTest, ASessionLeftOpenByAKilledRunIsClosedAsOfItsCheckpointAndSent) {
  TempDir killed;
  std::string key;
  {
    engine::testing::TestWorld world;
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1, 0.25);
    OVManager& root = Live(OVManager::instance());
    root.OnGameStarted(1);
    world.RunFrames(4, 0.25);
    root.OnGameFinished(true);
    key = Live(root.analyticsManager().Get()).GetSession().key;
    root.OnGameStarted(2);
    world.RunFrames(2, 0.25);
    Live(root.analyticsManager().Get()).InterstitialShow();
    world.RunFrames(2, 0.25);
    // The kill comes once the checkpoint is in the file: what the writer still held would be
    // lost with the process, and that is not what this test is about.
    world.GetEngine().SavedData().Drain();
    fs::copy(world.DataDir().Path(), killed.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  Orvane::Collector collector({});
  ASSERT_TRUE(collector.Start());
  RequestManager::OverrideServerAddress("http://127.0.0.1:" + std::to_string(collector.Port()) + "/v");
  {
    engine::LogCapture logs;
    engine::log::AddSink(logs);
    engine::EngineSettings settings;
    settings.contentRoot = engine::testing::RepositoryContent();
    settings.dataDir = killed.Path();
    settings.logToFile = false;
    settings.launchBrowser = false;
    engine::Engine engine(settings);
    Velmora::StartServices(engine.GetScene());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (collector.Sessions().empty() && std::chrono::steady_clock::now() < deadline) {
      engine.RunFrame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(logs.Contains("1 session(s) of an earlier run that did not end were closed as of their last checkpoint"));
    engine::log::RemoveSink(logs);
  }
  RequestManager::OverrideServerAddress({});
  const auto sessions = collector.Sessions();
  ASSERT_EQ(sessions.size(), 2u) << "the recovered one, then the new run's own at its quit";
  EXPECT_EQ(sessions[0].sessionKey, key);
  const Json recovered = Json::parse(sessions[0].body)["session"];
  EXPECT_EQ(recovered["nb_win"], 1);
  EXPECT_EQ(recovered["nb_start"], 1);
  ASSERT_EQ(recovered["games"].size(), 2u) << "the level running at the kill is there";
  EXPECT_EQ(recovered["games"][1], (Json{{"level", 2}, {"data", "{}"}, {"status", "START"}, {"playtime", 0}}));
  EXPECT_EQ(recovered["events"].value("interstitial_show", 0), 1) << "the ad shown before the kill";
  EXPECT_EQ(recovered["playtime"], 1500) << "as of the ad, the last checkpoint";
}

}  // namespace
}  // namespace Orvane::Velmora::testing
