// The data folder's writer holds up nobody: with it stuck (a disk that does not answer), the
// stores' calls still return, reads see the changes, and nothing is reported done; released, it
// commits everything in the order it was handed, and the reports follow in that order.

#include "platform/prefs/saved_data_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <string>
#include <vector>

#include "platform/prefs/document_outbox.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// A writer whose first work waits until the test releases it.
class StuckWriter {
 public:
  StuckWriter() {
    writer_.Hand([released = release_.get_future().share()] { released.wait(); });
  }
  ~StuckWriter() { Release(); }
  void Release() {
    if (!released_) release_.set_value();
    released_ = true;
  }
  SavedDataWriter& Get() { return writer_; }

 private:
  std::promise<void> release_;
  bool released_ = false;
  SavedDataWriter writer_;  // last: it is drained, released, before the promise goes
};

// The first column of the answer, as another program reads the file; SQLite's message when it
// cannot, so that a failure says which.
std::string Query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_busy_timeout(db, 2000);
  std::string result;
  if (sqlite3_exec(
          db, sql.c_str(),
          [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
          },
          &result, nullptr) != SQLITE_OK) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return result;
}

TEST(SavedDataWriterTest, AStuckWriterHoldsUpNoCallAndCommitsEverythingInOrderOnceReleased) {
  testing::TempDir dir;
  const std::string prefsPath = (dir / "prefs.sqlite").string();
  const std::string outboxPath = (dir / "outbox.sqlite").string();
  StuckWriter stuck;
  std::vector<std::string> reports;
  {
    auto prefs = PrefsStore::Open(prefsPath, PrefsAccess::ReadWrite, &stuck.Get());
    auto outbox = DocumentOutbox::Open(outboxPath, {}, &stuck.Get());
    ASSERT_TRUE(prefs && outbox);

    // Each change only makes sense after the one before: any other order leaves another file.
    prefs->SetInt("level", 1);
    prefs->SetString("gone", "soon");
    prefs->WhenSaved([&] { reports.push_back("first"); });
    prefs->DeleteAll();
    prefs->SetInt("level", 2);
    {
      const PrefsStore::Transaction purchase(prefs.get());
      prefs->SetInt("coins", 300);
      prefs->WhenSaved([&] { reports.push_back("purchase"); });
      prefs->SetString("upgrades", "[1]");
    }
    outbox->Put("session", R"({"checkpoint":1})", true);
    outbox->Put("session", R"({"ended":1})", false);
    outbox->Put("dropped", "{}", false);
    outbox->Remove(outbox->Entries().back().id);
    prefs->WhenSaved([&] { reports.push_back("last"); });

    EXPECT_EQ(prefs->GetInt("level"), 2);
    EXPECT_FALSE(prefs->HasKey("gone"));
    ASSERT_EQ(outbox->Entries().size(), 1u);
    EXPECT_EQ(outbox->Text(outbox->Entries()[0].id), R"({"ended":1})") << "an uncommitted text is read from memory";
    stuck.Get().DeliverFinished();
    EXPECT_TRUE(reports.empty()) << "nothing is reported before it is in the file";
    EXPECT_EQ(Query(prefsPath, "SELECT count(*) FROM prefs"), "0");

    stuck.Release();
    stuck.Get().Drain();
    EXPECT_EQ(reports, (std::vector<std::string>{"first", "purchase", "last"}));
    EXPECT_EQ(outbox->Text(outbox->Entries()[0].id), R"({"ended":1})") << "a committed text is read from the file";
  }
  stuck.Get().Drain();  // the files are closed on the writer too
  EXPECT_EQ(Query(prefsPath, "SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
            "coins=300,level=2,upgrades=[1]");
  EXPECT_EQ(Query(outboxPath, "SELECT group_concat(key || ':' || text || ':' || open, ',') FROM documents"),
            R"(session:{"ended":1}:0)");
  // A new document after a reopen never takes the id of one sent before.
  auto reopened = DocumentOutbox::Open(outboxPath, {});
  reopened->Put("next", "{}", false);
  EXPECT_GT(reopened->Entries().back().id, 2);
}

TEST(SavedDataWriterTest, GoingAwayItFinishesWhatWasHandedToIt) {
  testing::TempDir dir;
  const std::string path = (dir / "prefs.sqlite").string();
  std::vector<int> done;
  {
    SavedDataWriter writer;
    auto prefs = PrefsStore::Open(path, PrefsAccess::ReadWrite, &writer);
    for (int value = 1; value <= 500; ++value) prefs->SetInt("value", value);
    for (int i = 0; i < 3; ++i) writer.Hand([&done, i] { done.push_back(i); });
  }
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(PrefsStore::Open(path)->GetInt("value"), 500);
}

}  // namespace
}  // namespace engine
