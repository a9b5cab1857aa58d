#pragma once
// The key-value preference store: integers, floats and strings under string keys, kept in one
// SQLite file. Every write is committed before the call returns, so a value written survives
// the process being killed right after. Reads are served from memory.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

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
  static std::unique_ptr<PrefsStore> Open(const std::string& path);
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
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes are already durable; kept so callers that ask for a flush have one to call.
  void Save();

  // Every entry, sorted by key.
  std::vector<PrefEntry> Entries() const;
  const std::string& Path() const { return path_; }

 private:
  struct Database;
  PrefsStore(std::string path, std::unique_ptr<Database> database);
  void Write(const std::string& key, const std::variant<int, float, std::string>& value);

  std::string path_;
  std::unique_ptr<Database> database_;
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> cache_;
};

}  // namespace engine
