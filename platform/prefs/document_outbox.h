#pragma once
// A durable queue of documents waiting for a server, in its own SQLite file: each document is
// committed before the call returns, so a document put here survives a crash or a kill, and
// leaves only when its sender removes it. Each document has a unique key; putting a key again
// replaces its text and keeps its place in the queue.
//
// A document may be marked open: the sender's latest copy of something not finished yet (a
// checkpoint). The process that wrote it closes it when done; one that was killed never does,
// and the next process closes what it finds open (CloseLeftOpen) and sends it as it stands.
//
// The queue is bounded by a count and a size in bytes; past either, the oldest documents are
// dropped, with one log line that says how many. An index of the queue (no texts) is kept in
// memory, so finding the next document costs no disk access.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct OutboxLimits {
  int maxDocuments = 500;
  std::size_t maxBytes = 16u * 1024u * 1024u;
};

struct OutboxEntry {
  std::int64_t id = 0;  // queue order: lower is older
  std::string key;
  std::size_t bytes = 0;
  bool open = false;
};

class DocumentOutbox {
 public:
  // Opens or creates the queue at `path`. A damaged file is kept aside (".corrupt-<time>"),
  // logged, and replaced by an empty queue. Null, with a log line, only when no queue can be
  // made there.
  static std::unique_ptr<DocumentOutbox> Open(const std::string& path, OutboxLimits limits);
  ~DocumentOutbox();
  DocumentOutbox(const DocumentOutbox&) = delete;
  DocumentOutbox& operator=(const DocumentOutbox&) = delete;

  // Commits `text` under `key`; false (logged) when the write failed.
  bool Put(const std::string& key, const std::string& text, bool open);
  // Closes every open document; returns how many.
  int CloseLeftOpen();
  // The document's text; null when it is not in the queue (or cannot be read, logged).
  std::optional<std::string> Text(std::int64_t id) const;
  void Remove(std::int64_t id);

  // Oldest first.
  const std::vector<OutboxEntry>& Entries() const { return entries_; }
  std::size_t Bytes() const { return bytes_; }
  const std::string& Path() const { return path_; }

 private:
  struct Database;
  DocumentOutbox(std::string path, OutboxLimits limits, std::unique_ptr<Database> database);
  void Load();
  // Drops the oldest documents until the queue is within its limits; the newest always stays.
  void Trim();

  std::string path_;
  OutboxLimits limits_;
  std::unique_ptr<Database> database_;
  std::vector<OutboxEntry> entries_;
  std::size_t bytes_ = 0;
};

}  // namespace engine
