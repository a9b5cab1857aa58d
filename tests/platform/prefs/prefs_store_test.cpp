/*
 * Drives the preferences store against real SQLite files in a temporary folder and checks what
 * outlives a close, a killed process, a damaged file, a refused write and a folder without write
 * permission. A typical test sets values through one store, saves or closes it, then compares what
 * a second store or a raw SQL query finds in the same file. That order matters: the file can be
 * judged only after the save or close, while the getters must show a change at once. The fixture
 * collects log lines, so tests can also demand that a failure is reported exactly once or that
 * nothing is logged.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/support/writes_fail.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;

// Keys that break string-built SQL or byte handling, and values at the edges of each kind.
std::vector<PrefEntry> Samples() {
  using namespace std::string_literals;
  // The `s` suffix makes these std::string values with a known length, so "before\0after" keeps
  // its 12 bytes; a plain C string would end after 6. The empty key is a legal key too. NaN is
  // left out because ExpectHolds compares with ==, and NaN is unequal to itself.
  return {
      {"int.max", PrefKind::Int, INT_MAX},
      {"int.min", PrefKind::Int, INT_MIN},
      {"float.tiny", PrefKind::Float, std::numeric_limits<float>::denorm_min()},
      {"float.lowest", PrefKind::Float, std::numeric_limits<float>::lowest()},
      {"float.infinity", PrefKind::Float, std::numeric_limits<float>::infinity()},
      {"float.third", PrefKind::Float, 1.0f / 3.0f},
      {"string.empty", PrefKind::String, ""s},
      {"string.nul", PrefKind::String, "before\0after"s},
      {"it's \"quoted\"", PrefKind::String, "'); DROP TABLE prefs; --"s},
      {"ключ/キー/🔑", PrefKind::String, "värde ✓ 値"s},
      {"", PrefKind::Int, 42},
  };
}

// A variant holds one alternative at a time, so one of the three branches runs and the held type
// picks the kind that is stored.
void Set(PrefsStore& store, const std::string& key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Checks Entries() is exactly `expected` in key order, and that each getter agrees.
void ExpectHolds(const PrefsStore& store, std::vector<PrefEntry> expected) {
  // std::string compares bytes as unsigned, so the empty key comes first and the non-ASCII key
  // last; Entries() has to use the same order. `expected` is a by-value copy, so the caller's list
  // keeps its own order.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  const std::vector<PrefEntry> actual = store.Entries();
  // Stops the helper before the loop could index past the shorter list. A fatal failure here
  // leaves only this function; the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("key '" + expected[i].key + "'");
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].kind, expected[i].kind);
    EXPECT_EQ(actual[i].value, expected[i].value);
    EXPECT_TRUE(store.HasKey(expected[i].key));
    // The fallbacks -1 and "?" are not among the expected values the tests pass in, so a getter
    // that wrongly falls back shows up as a mismatch. A new sample should avoid them.
    switch (expected[i].kind) {
      case PrefKind::Int: EXPECT_EQ(store.GetInt(expected[i].key, -1), std::get<int>(expected[i].value)); break;
      case PrefKind::Float: EXPECT_EQ(store.GetFloat(expected[i].key, -1), std::get<float>(expected[i].value)); break;
      case PrefKind::String: EXPECT_EQ(store.GetString(expected[i].key, "?"), std::get<std::string>(expected[i].value)); break;
    }
  }
}

// The string gets the file's full size first and is then filled in binary mode, so zero bytes
// survive. file_size throws if the file is missing.
std::string ReadBytes(const fs::path& path) {
  std::string bytes(fs::file_size(path), '\0');
  std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
// are in the file when the function returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Raw SQL against the store's file, as another program or a damaged save would leave it.
std::string Sql(const std::string& path, const std::string& statement) {
  // Opens a connection of its own, so it sees only what the store has committed. Values of all
  // returned rows are joined without a separator, and a statement that returns no rows gives an
  // empty string.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string result;
  sqlite3_exec(
      db, statement.c_str(),
      [](void* out, int columns, char** values, char**) {
        // SQLite passes a null pointer for an SQL NULL, which could not be appended to a string.
        // Returning 0 asks for the next row; another value would abort the query.
        for (int i = 0; i < columns; ++i) *static_cast<std::string*>(out) += values[i] ? values[i] : "NULL";
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

// Gives each test a fresh folder and a log sink. The sink is removed in TearDown, while capture_
// still exists.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetConsole(false);
    log::AddSink(capture_);
  }
  void TearDown() override {
    log::RemoveSink(capture_);
    log::SetConsole(true);
  }

  // Counts error lines since the capture was last cleared; warnings do not count, so tests that
  // expect one look at the lines themselves.
  int ErrorLines() const {
    return static_cast<int>(std::count_if(capture_.Lines().begin(), capture_.Lines().end(),
                                          [](const LogLine& line) { return line.level == LogLevel::Error; }));
  }

  // Must stay declared before path_, whose initialiser uses it.
  testing::TempDir dir_;
  const std::string path_ = (dir_ / "prefs.sqlite").string();
  LogCapture capture_;
};

TEST_F(PrefsStoreTest, ValuesSurviveCloseAndReopenInsideNewFolders) {
  const std::string nested = (dir_ / "not" / "there" / "prefs.sqlite").string();
  {
    // Neither "not" nor "there" exists yet, so opening has to create both. The block closes this
    // store, so the second ExpectHolds is answered from the file and not from memory.
    auto store = PrefsStore::Open(nested);
    ASSERT_NE(store, nullptr);
    for (const PrefEntry& entry : Samples()) Set(*store, entry.key, entry.value);
    ExpectHolds(*store, Samples());
  }
  auto reopened = PrefsStore::Open(nested);
  ASSERT_NE(reopened, nullptr);
  ExpectHolds(*reopened, Samples());
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(PrefsStoreTest, NanSurvivesReopen) {
  // The store lives for this one statement and is closed at its end. SQLite turns a NaN bound as a
  // double into NULL, so coming back as a Float NaN is not a given.
  PrefsStore::Open(path_)->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  auto reopened = PrefsStore::Open(path_);
  EXPECT_EQ(reopened->Entries().at(0).kind, PrefKind::Float);
  EXPECT_TRUE(std::isnan(reopened->GetFloat("nan", 1.0f)));
}

TEST_F(PrefsStoreTest, GettersGiveTheDefaultForMissingKeysAndOtherKinds) {
  auto store = PrefsStore::Open(path_);
  store->SetInt("int", 7);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "text");
  // Crosses four keys with three getters: three pairs match and nine must give the fallback. A
  // stored kind is not converted, so GetFloat("int") gives -0.5 and not 7.
  for (const char* key : {"int", "float", "string", "missing"}) {
    SCOPED_TRACE(key);
    const std::string name = key;
    EXPECT_EQ(store->GetInt(key, -3), name == "int" ? 7 : -3);
    EXPECT_EQ(store->GetFloat(key, -0.5f), name == "float" ? 2.5f : -0.5f);
    EXPECT_EQ(store->GetString(key, "fallback"), name == "string" ? "text" : "fallback");
  }
}

TEST_F(PrefsStoreTest, SetReplacesAnyKindAndTheReplacementIsWhatReopens) {
  // The order must match the numeric values of PrefKind, because the index is cast to a kind
  // below.
  const std::vector<Value> kinds = {Value(1), Value(1.5f), Value(std::string("one"))};
  std::vector<PrefEntry> expected;
  {
    auto store = PrefsStore::Open(path_);
    for (size_t from = 0; from < kinds.size(); ++from) {
      for (size_t to = 0; to < kinds.size(); ++to) {
        const std::string key = std::to_string(from) + "->" + std::to_string(to);
        Set(*store, key, kinds[from]);
        Set(*store, key, kinds[to]);
        // For "0->1" the key is set to the int 1, then to 1.5f; `to` is 1, so the entry must be a
        // Float of 1.5. Pairs such as "2->2" cover setting the same value twice.
        expected.push_back({key, static_cast<PrefKind>(to), kinds[to]});
      }
    }
    ExpectHolds(*store, expected);
  }
  ExpectHolds(*PrefsStore::Open(path_), expected);
}

TEST_F(PrefsStoreTest, DeletesAreDurableAndTheStoreStaysUsable) {
  {
    auto store = PrefsStore::Open(path_);
    for (const PrefEntry& entry : Samples()) Set(*store, entry.key, entry.value);
    store->DeleteKey("it's \"quoted\"");
    // Deleting a key that does not exist must pass silently; the error count at the end of the
    // test would reveal a complaint.
    store->DeleteKey("never set");
    EXPECT_FALSE(store->HasKey("it's \"quoted\""));
  }
  std::vector<PrefEntry> remaining = Samples();
  std::erase_if(remaining, [](const PrefEntry& entry) { return entry.key == "it's \"quoted\""; });
  {
    auto store = PrefsStore::Open(path_);
    ExpectHolds(*store, remaining);
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("int.max"));
    // Written after DeleteAll on the same store. The reopened file must hold exactly this entry,
    // which shows both that the old rows are gone and that later writes still land.
    store->SetInt("after", 1);
  }
  ExpectHolds(*PrefsStore::Open(path_), {{"after", PrefKind::Int, 1}});
  EXPECT_EQ(ErrorLines(), 0);
}

// Saved: reported done, which is what the game waits for before it says a level was won.
TEST_F(PrefsStoreTest, EveryWriteReportedSavedSurvivesTheProcessBeingKilledRightAfter) {
  std::vector<PrefEntry> expected = Samples();
  expected.push_back({"replaced", PrefKind::String, std::string("last")});

  // The fork comes before any store is opened, since an SQLite connection must not be carried into
  // a child process.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No gtest assertions here: only the way the child ends reaches the parent.
    auto store = PrefsStore::Open(path_);
    // The exit codes tell the parent what went wrong: 1 for a failed open, 3 for a save not
    // reported, 2 for surviving the signal. _exit also keeps the child from running on into the
    // rest of the test program.
    if (store == nullptr) _exit(1);
    // "replaced" changes from Int to String in the loop below and "doomed" is deleted again, so
    // the file must reflect the last change to a key and not merely the first.
    store->SetInt("replaced", 1);
    store->SetString("doomed", "gone");
    store->DeleteKey("doomed");
    for (const PrefEntry& entry : expected) Set(*store, entry.key, entry.value);
    bool reported = false;
    store->WhenSaved([&] { reported = true; });
    store->Save();
    // Checked straight after Save(), so the callback has to have run by the time Save() returns.
    if (!reported) _exit(3);
    // SIGKILL cannot be caught: no destructor closes the store, and only what was already handed
    // to the file survives.
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  auto reopened = PrefsStore::Open(path_);
  ASSERT_NE(reopened, nullptr);
  ExpectHolds(*reopened, expected);
  // Covers the parent's log only; the child wrote to its own copy of capture_.
  EXPECT_EQ(ErrorLines(), 0);
}

// A file that is not a database at all, or a real store with one page overwritten. Page 2 is
// the table's root, which loading reads; page 3 is the key index's root, which only the check
// at open reads, and which would otherwise make every later write fail.
struct Damage {
  const char* name;
  // Pages are numbered from 1, as SQLite does.
  int page;  // 0: the whole file is garbage
  // Puts a leftover journal beside the damaged file, which has to be moved away along with it.
  bool withWal;
};

class CorruptFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CorruptFileTest, IsKeptAsideAndReplacedByAWorkingEmptyStore) {
  const Damage damage = GetParam();
  // The offsets below are right only while the store's file uses pages of this size.
  constexpr size_t kPageSize = 4096;
  std::string garbage(kPageSize, '\0');
  // A fixed pattern, the same on every run: bytes 0 to 250, starting 13, 151. It does not begin
  // with the header an SQLite file needs.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
  if (damage.page > 0) {
    {
      auto store = PrefsStore::Open(path_);
      // 500 values of 40 bytes take at least 20000 bytes, so the file reaches well beyond page 3.
      // Closing the store folds the journal into the main file, which is then read and patched
      // directly.
      for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'x'));
    }
    std::string bytes = ReadBytes(path_);
    // Page 2 starts at byte 4096 and page 3 at 8192. The assertion below makes sure a whole page
    // is overwritten inside the file, so the replacement does not lengthen it.
    const size_t offset = (static_cast<size_t>(damage.page) - 1) * kPageSize;
    ASSERT_GT(bytes.size(), offset + kPageSize);
    bytes.replace(offset, kPageSize, garbage);
    WriteBytes(path_, bytes);
  } else {
    WriteBytes(path_, garbage + garbage);
  }
  const std::string damaged = ReadBytes(path_);
  if (damage.withWal) WriteBytes(path_ + "-wal", "stale journal");
  // Drops what was logged while preparing the damage, so the counts at the end cover the recovery
  // alone.
  capture_.Clear();

  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->Entries().empty());
  store->SetInt("fresh", 5);
  store->Save();
  EXPECT_EQ(PrefsStore::Open(path_)->GetInt("fresh"), 5);

  // One kept copy of the file, with whichever journals SQLite had beside it.
  std::vector<std::string> kept;
  // The exact suffix after "corrupt-" is not assumed, so the folder is searched. Journals are
  // skipped here because they share the prefix and would be counted as further copies.
  for (const auto& file : fs::directory_iterator(dir_.Path())) {
    const std::string name = file.path().string();
    if (file.path().filename().string().starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      kept.push_back(name);
    }
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(kept[0]), damaged);
  if (damage.withWal) {
    // The journal must keep the name of the file it belongs to; left behind, it would lie beside
    // the new, unrelated store.
    EXPECT_EQ(ReadBytes(kept[0] + "-wal"), "stale journal");
  }
  ASSERT_EQ(ErrorLines(), 1);
  EXPECT_EQ(capture_.Count(path_), 1);
  EXPECT_EQ(capture_.Count(kept[0]), 1);
}

INSTANTIATE_TEST_SUITE_P(Damages, CorruptFileTest,
                         ::testing::Values(Damage{"NotADatabase", 0, true}, Damage{"DamagedTablePage", 2, false},
                                           Damage{"DamagedIndexPage", 3, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PrefsStoreTest, AFailedWriteIsLoggedWithItsKeyKeptInMemoryAndSavedWithTheNextChange) {
  auto store = PrefsStore::Open(path_);
  store->SetInt("volume", 1);
  store->Save();

  {
    // The failure lasts as long as this object, so Save() has to be inside the block for the write
    // to be tried while it still fails.
    const testing::WritesFail full;  // every write to the journal fails
    store->SetInt("volume", 2);
    store->Save();
  }

  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(capture_.Count("'volume'"), 1);
  EXPECT_EQ(store->GetInt("volume"), 2);
  // Changes a different key on purpose: the file still has volume=1, and this save must also bring
  // over the 2 that was held in memory.
  store->SetInt("after", 3);
  store->Save();
  auto reopened = PrefsStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("after"), 3);
  EXPECT_EQ(reopened->GetInt("volume"), 2);
  EXPECT_EQ(ErrorLines(), 1);
}

// What the file holds, as another connection reads it: "key=value,..." in key order.
std::string FileHolds(const std::string& path) {
  // The inner query sorts the rows before group_concat joins them. For an empty table group_concat
  // yields NULL, so the result would be the text "NULL".
  return Sql(path, "SELECT group_concat(key || '=' || value, ',') FROM (SELECT key, value FROM prefs ORDER BY key)");
}

TEST_F(PrefsStoreTest, ATransactionsChangesReachTheFileTogetherWhenTheOutermostOneEnds) {
  auto store = PrefsStore::Open(path_);
  store->SetInt("coins", 5000);
  store->SetString("offer", "open");
  store->Save();
  {
    const PrefsStore::Transaction purchase(store.get());
    store->SetInt("coins", 3000);
    {
      const PrefsStore::Transaction upgrade(store.get());
      store->SetString("levels", "[1]");
      store->DeleteKey("offer");
    }
    // The inner transaction has ended here but the outer has not, so the file must still show the
    // old pair while the getters already give the new values.
    EXPECT_EQ(FileHolds(path_), "coins=5000,offer=open");
    EXPECT_EQ(store->GetInt("coins"), 3000);
    EXPECT_FALSE(store->HasKey("offer"));
  }
  store->Save();
  EXPECT_EQ(FileHolds(path_), "coins=3000,levels=[1]");
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(PrefsStoreTest, AProcessKilledInsideATransactionKeepsNoneOfItsChanges) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = PrefsStore::Open(path_);
    if (store == nullptr) _exit(1);
    {
      const PrefsStore::Transaction first(store.get());
      store->SetInt("coins", 3000);
      store->SetString("levels", "[1]");
    }
    // Makes sure the first transaction is in the file before the second starts; without it the
    // kill could take both.
    store->Save();
    // Still open when the process dies. Finding coins=1000 or levels=[2] afterwards would mean
    // that part of an unfinished transaction had reached the file.
    const PrefsStore::Transaction second(store.get());
    store->SetInt("coins", 1000);
    store->SetString("levels", "[2]");
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  EXPECT_EQ(FileHolds(path_), "coins=3000,levels=[1]");
}

// The ways a file refuses a transaction: at its commit, halfway through, or before it starts.
enum class Refusal { FullDisk, RefusedRow, HeldByAnotherCopy };

// Refuse() and Allow() are a pair: what one sets up for the current parameter the other undoes, so
// the same test body serves each kind of refusal.
class RefusedTransactionTest : public PrefsStoreTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  void Refuse() {
    switch (GetParam()) {
      case Refusal::FullDisk: full_.emplace(); break;
      // ABORT undoes only the failing statement, so the "coins" row stays in the open SQL
      // transaction until the store rolls it back.
      case Refusal::RefusedRow:
        // Sorted after "coins", so the file has taken that row when this one fails.
        Sql(path_, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'levels' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        break;
      case Refusal::HeldByAnotherCopy:
        // A second connection takes the write lock at once through BEGIN IMMEDIATE, before writing
        // anything, so the store cannot begin a write of its own.
        sqlite3_open(path_.c_str(), &holder_);
        sqlite3_exec(holder_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        break;
    }
  }
  void Allow() {
    // Resetting an empty optional and closing a null handle do nothing, so both calls can run
    // whatever the parameter is.
    full_.reset();
    if (GetParam() == Refusal::RefusedRow) Sql(path_, "DROP TRIGGER refuse");
    sqlite3_close(holder_);  // its transaction is rolled back
    holder_ = nullptr;
  }

  std::optional<testing::WritesFail> full_;
  sqlite3* holder_ = nullptr;
};

TEST_P(RefusedTransactionTest, LeavesTheFileWithNoneOfItsChangesAndSavesThemWithTheNextChange) {
  auto store = PrefsStore::Open(path_);
  store->SetInt("coins", 5000);
  store->Save();
  Refuse();
  {
    const PrefsStore::Transaction purchase(store.get());
    store->SetInt("coins", 3000);
    store->SetString("levels", "[1]");
  }
  // Has to come before Allow(), so that the attempt is made, and fails, while the file still
  // refuses it.
  store->Save();
  Allow();
  // Still 5000: a store that wrote its keys one by one would show coins=3000 without the levels,
  // at least when only the "levels" row is refused.
  EXPECT_EQ(FileHolds(path_), "coins=5000");
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(capture_.Count("keys 'coins', 'levels' together to " + path_), 1);
  // This run goes on with what the player saw.
  EXPECT_EQ(store->GetInt("coins"), 3000);
  EXPECT_EQ(store->GetString("levels"), "[1]");

  // An unrelated key sets off the retry. The file must then gain the two held changes along with
  // this one, and the error count must stay at one.
  store->SetInt("wins", 1);
  store->Save();
  EXPECT_EQ(FileHolds(path_), "coins=3000,levels=[1],wins=1");
  EXPECT_EQ(ErrorLines(), 1);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedTransactionTest,
                         ::testing::Values(Refusal::FullDisk, Refusal::RefusedRow, Refusal::HeldByAnotherCopy),
                         [](const auto& param) {
                           // The enum carries no name of its own, and googletest needs unique
                           // suffixes made of letters, digits or underscores.
                           switch (param.param) {
                             case Refusal::FullDisk: return std::string("FullDisk");
                             case Refusal::RefusedRow: return std::string("RefusedRow");
                             case Refusal::HeldByAnotherCopy: return std::string("HeldByAnotherCopy");
                           }
                           return std::string("Unknown");
                         });

TEST_F(PrefsStoreTest, OpenGivesNullWithOneErrorWhenNoStoreCanBeMade) {
  // A regular file stands where the path needs a folder, so the parent folder cannot be created.
  WriteBytes(dir_ / "file", "a file where a folder should be");
  EXPECT_EQ(PrefsStore::Open((dir_ / "file" / "prefs.sqlite").string()), nullptr);
  EXPECT_EQ(PrefsStore::Open(dir_.Path().string()), nullptr);  // a folder where the file should be
  EXPECT_EQ(ErrorLines(), 2);
  EXPECT_TRUE(capture_.Contains((dir_ / "file").string()));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(PrefsStoreTest, RowsThatCannotBeHeldAsTheirKindAreKeptAsideAsStoredAndLeftOut) {
  // Creates the table as well as one good row, which must come through unharmed beside the bad
  // ones.
  PrefsStore::Open(path_)->SetInt("good", 3);
  // The columns are key, kind and value. The rows are text under Int, 2147483648, which is one
  // more than an int holds, text under Float, a number under String, and a kind 7 that does not
  // exist.
  Sql(path_,
      "INSERT INTO prefs VALUES('LEVEL1', 0, 'abc'), ('BIG1', 0, 2147483648), ('REAL1', 1, 'x'),"
      " ('TEXT1', 2, 5), ('ODD1', 7, 1)");
  const std::vector<std::string> bad = {"LEVEL1", "BIG1", "REAL1", "TEXT1", "ODD1"};
  capture_.Clear();

  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("good"), 3);
  for (const std::string& key : bad) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_TRUE(store->HasKey(key + "~unusable"));
    EXPECT_EQ(capture_.Count(key + " in " + path_), 1);
  }
  EXPECT_TRUE(capture_.Contains("BIG1 in " + path_ + " is an integer beyond 32 bits (2147483648); kept as stored under "
                                "BIG1~unusable"));
  // The original name is free again after the row was set aside, and using it must leave the kept
  // copy as it was.
  store->SetInt("LEVEL1", 4);
  store.reset();

  // quote() shows how SQLite stored the value: text comes back in quotes and an integer without,
  // so a converted copy would be noticed.
  EXPECT_EQ(Sql(path_, "SELECT kind || ':' || quote(value) FROM prefs WHERE key = 'LEVEL1~unusable'"), "0:'abc'");
  EXPECT_EQ(Sql(path_, "SELECT kind || ':' || quote(value) FROM prefs WHERE key = 'BIG1~unusable'"), "0:2147483648");
  auto reopened = PrefsStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("LEVEL1"), 4);
  // The kept rows still do not fit their kind when the file is opened again; they must not be set
  // aside a second time under an even longer name.
  EXPECT_EQ(Sql(path_, "SELECT count(*) FROM prefs WHERE key LIKE '%~unusable~unusable'"), "0");
}

TEST_F(PrefsStoreTest, KeepAsideCopiesAValueOnceAndAgainOnlyWhenItChanged) {
  auto store = PrefsStore::Open(path_);
  EXPECT_FALSE(store->KeepAside("missing"));
  store->SetString("LEVEL1", "seven");
  EXPECT_TRUE(store->KeepAside("LEVEL1"));
  // False because the copy already equals the value. The change to 7.5 below makes it differ in
  // both kind and value, so the next call replaces the copy "seven".
  EXPECT_FALSE(store->KeepAside("LEVEL1"));
  store->SetFloat("LEVEL1", 7.5f);
  EXPECT_TRUE(store->KeepAside("LEVEL1"));
  EXPECT_EQ(store->Kind("LEVEL1~unusable"), PrefKind::Float);
  store->Save();
  EXPECT_EQ(PrefsStore::Open(path_)->GetFloat("LEVEL1~unusable"), 7.5f);
}

// Read-only: what is saved is shown, changes live for the session, the file is untouched, and
// nothing is logged per write.
void ExpectReadOnlySession(PrefsStore& store, LogCapture& capture) {
  // Expects the caller to have saved LEVEL1 as 6 and to have a COINS1 to delete.
  EXPECT_FALSE(store.Writable());
  EXPECT_EQ(store.GetInt("LEVEL1"), 6);
  store.SetInt("LEVEL1", 7);
  store.SetString("name", "new");
  store.DeleteKey("COINS1");
  EXPECT_EQ(store.GetInt("LEVEL1"), 7);
  EXPECT_FALSE(store.HasKey("COINS1"));
  EXPECT_EQ(std::count_if(capture.Lines().begin(), capture.Lines().end(),
                          [](const LogLine& line) { return line.level == LogLevel::Error; }),
            0);
}

TEST_F(PrefsStoreTest, AStoreOpenedReadOnlyKeepsChangesForTheSessionOnly) {
  auto writer = PrefsStore::Open(path_);
  writer->SetInt("LEVEL1", 6);
  writer->SetInt("COINS1", 40);  // still in the journal while the writer is open
  writer->Save();
  capture_.Clear();
  {
    auto locked = PrefsStore::Open(path_, PrefsAccess::ReadOnly);
    ASSERT_NE(locked, nullptr);
    ExpectReadOnlySession(*locked, capture_);
    // Stricter than the helper: read-only was asked for here, so not even a warning is due.
    EXPECT_TRUE(capture_.Lines().empty());
  }
  // Closes the writer first, so the values below come from a fresh load of the file. "name" was
  // set in the read-only session and must be absent.
  writer.reset();
  auto reopened = PrefsStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("LEVEL1"), 6);
  EXPECT_EQ(reopened->GetInt("COINS1"), 40);
  EXPECT_FALSE(reopened->HasKey("name"));
}

// A folder the game may not write to, tried as a user who is not root (root writes anywhere).
TEST_F(PrefsStoreTest, AStoreInAReadOnlyFolderOpensReadOnlyWithOneWarning) {
  {
    auto store = PrefsStore::Open(path_);
    store->SetInt("LEVEL1", 6);
    store->SetInt("COINS1", 40);
  }
  fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Each check returns its own code, so a failing `result` tells which one it was.
  const int result = testing::RunUnprivileged([&] {
    capture_.Clear();
    auto store = PrefsStore::Open(path_);
    if (store == nullptr) return 11;
    if (store->Writable() || store->GetInt("LEVEL1") != 6) return 12;
    store->SetInt("LEVEL1", 7);
    // A second write, to show that the single warning belongs to the opening and is not repeated
    // per change.
    store->SetInt("LEVEL1", 8);
    if (store->GetInt("LEVEL1") != 8) return 13;
    if (capture_.Lines().size() != 1 || capture_.Lines()[0].level != LogLevel::Warning) return 14;
    if (capture_.Count("cannot be written") != 1) return 15;
    return 0;
  });
  // Write permission is given back before the assertions, so the folder is usable again even if
  // one of them fails.
  fs::permissions(dir_.Path(), fs::perms::owner_all);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PrefsStore::Open(path_)->GetInt("LEVEL1"), 6);
}

TEST_F(PrefsStoreTest, AnInMemoryStoreHoldsValuesForTheRun) {
  auto store = PrefsStore::InMemory();
  {
    // A transaction must also work with no file behind it: the value stays after it ends, and
    // nothing is logged although the store is not writable.
    const PrefsStore::Transaction together(store.get());
    store->SetInt("LEVEL1", 3);
  }
  EXPECT_EQ(store->GetInt("LEVEL1"), 3);
  EXPECT_FALSE(store->Writable());
  EXPECT_TRUE(capture_.Lines().empty());
}

}  // namespace
}  // namespace engine
