#pragma once
// The key-value preference store: integers, floats and strings under string keys, kept in one
// SQLite file. Every write is committed before the call returns, so a value written survives
// the process being killed right after, unless a Transaction is open: its writes are committed
// together when it ends. Reads are served from memory.
//
// A store that cannot be written (a read-only file or folder) still serves what it holds and
// keeps writes in memory for the session, with one warning at open rather than one per write.
// A change the file refuses (a full disk, another copy of the game holding the file) is logged
// and kept in memory, and goes to the file again with the next change, in the same commit.
// A value the program cannot use is copied aside under its key + kUnusableSuffix before
// anything may overwrite it, so a damaged or hand-edited entry is never lost.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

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
  // A file or folder that cannot be written opens read-only (one warning).
  static std::unique_ptr<PrefsStore> Open(const std::string& path, PrefsAccess access = PrefsAccess::ReadWrite);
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
  // Writes are already durable; kept so callers that ask for a flush have one to call.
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
  PrefsStore(std::string path, std::unique_ptr<Database> database);
  void Write(const std::string& key, const std::variant<int, float, std::string>& value);
  // Marks `key` for the file and, outside a transaction, saves at once.
  void Changed(const std::string& key);
  // Takes every change the file does not hold yet to it, in one commit.
  void SaveChanges();
  // Makes the file's row of `key` what memory holds (its value, or no row); SQLite's message
  // when the file refused it.
  std::optional<std::string> SaveKey(const std::string& key);
  // One error line naming what the file does not hold, and why.
  void LogUnsaved(const std::string& failure) const;

  std::string path_;
  std::unique_ptr<Database> database_;
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> cache_;
  // Keys whose value in memory (or absence) the file does not hold yet: changed inside the open
  // transaction, or refused by the file before.
  std::set<std::string, std::less<>> unsaved_;
  // A DeleteAll the file does not hold yet; it goes before the keys of unsaved_.
  bool unsavedWipe_ = false;
  int openTransactions_ = 0;
};

}  // namespace engine
