#pragma once
// The key-value preference store: integers, floats and strings under string keys, kept in one
// SQLite file. Reads are served from memory. Writes reach the file in the order they were made,
// committed by the data folder's writer off the frame thread (saved_data_writer.h): a call
// returns before its commit, and WhenSaved says when everything written so far is in the file,
// so whatever has been reported done survives the process being killed right after. The
// writes made while a Transaction is open are committed together when it ends.
//
// A store that cannot be written (a read-only file or folder) still serves what it holds and
// keeps writes in memory for the session, with one warning at open rather than one per write.
// A change the file refuses (a full disk, another copy of the game holding the file) is logged
// and kept, and goes to the file again with the next change, in the same commit.
// A value the program cannot use is copied aside under its key + kUnusableSuffix before
// anything may overwrite it, so a damaged or hand-edited entry is never lost.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class SavedDataWriter;

enum class PrefKind { Int, Float, String };

// ReadOnly never writes the file: for tools that only look, and for tests of a locked store.
enum class PrefsAccess { ReadWrite, ReadOnly };

inline constexpr std::string_view kUnusableSuffix = "~unusable";

struct PrefEntry {
  std::string key;
  PrefKind kind;
  std::variant<int, float, std::string> value;
};

class PrefsStore {
 public:
  // Opens or creates the store at `path`. A file SQLite reports as corrupt (or that is not a
  // database) is renamed beside itself with a ".corrupt-<time>" suffix, logged, and replaced
  // by an empty store. Returns null, with a log line, only when no store can be made there.
  // A file or folder that cannot be written opens read-only (one warning). Its commits go to
  // `writer`, which must outlive it; null: a writer of its own, for a store without an engine.
  static std::unique_ptr<PrefsStore> Open(const std::string& path, PrefsAccess access = PrefsAccess::ReadWrite,
                                          SavedDataWriter* writer = nullptr);
  // A store that lives for this run only, for when no file can be opened at all.
  static std::unique_ptr<PrefsStore> InMemory();
  ~PrefsStore();

  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A getter returns its default when the key is missing or holds another kind.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;

  // A setter replaces whatever the key held, of any kind.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  std::optional<PrefKind> Kind(const std::string& key) const;
  // Copies the entry under `key`, kind and value as they are, to `key` + kUnusableSuffix. False
  // when there is no entry or the copy already holds it, so the caller reports it only once.
  bool KeepAside(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Calls `report` on the frame thread, at the start of a later frame, once every change made
  // before it has been committed (or refused, which is logged); inside a transaction, once the
  // transaction's commit is done. It never waits: a frame goes on meanwhile.
  void WhenSaved(std::function<void()> report);
  // Waits until every change made so far has been committed or refused, and delivers the
  // reports due: for tools, tests and a clean exit, never inside a frame.
  void Save();

  // The changes made while one lives (sets and deletes) reach the file in one commit when the
  // outermost one ends: a process killed before that keeps none of them, and a file that
  // refuses one of them takes none, with one log line. For changes that only make sense
  // together, such as coins and what they bought. One opened while another is open joins it.
  // Reads meanwhile see the changes; a store that cannot be written keeps them in memory as
  // ever. With no store (null) it does nothing; a store must outlive its transactions.
  class Transaction {
   public:
    explicit Transaction(PrefsStore* store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PrefsStore* store_;
  };

  // Every entry, sorted by key.
  std::vector<PrefEntry> Entries() const;
  const std::string& Path() const { return path_; }
  // Whether writes reach the file (false: they are kept in memory for this run only).
  bool Writable() const;

 private:
  struct Database;
  PrefsStore(std::string path, std::shared_ptr<Database> database, SavedDataWriter* writer);
  void Write(const std::string& key, const std::variant<int, float, std::string>& value);
  // Marks `key` for the file and, outside a transaction, hands it to the writer at once.
  void Changed(const std::string& key);
  // Hands every change not handed yet to the writer, as one commit.
  void SaveChanges();

  std::string path_;
  // Shared with the commits still on their way, which may outlive the store.
  std::shared_ptr<Database> database_;
  std::unique_ptr<SavedDataWriter> ownWriter_;
  SavedDataWriter* writer_;
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> cache_;
  // Keys changed inside the open transaction, not handed to the writer yet.
  std::set<std::string, std::less<>> unsaved_;
  // A DeleteAll inside the open transaction; it goes before the keys of unsaved_.
  bool unsavedWipe_ = false;
  int openTransactions_ = 0;
  // Asked for inside the open transaction: they wait for its commit.
  std::vector<std::function<void()>> reportsAfterTransaction_;
};

}  // namespace engine
