#pragma once
// A durable queue of documents waiting for a server, in its own SQLite file. Each change is
// committed in order by the data folder's writer off the frame thread (saved_data_writer.h), so
// a document put here survives a crash or a kill from its commit on, a moment after the call
// returns, and leaves only when its sender removes it. Each document has a unique key; putting a
// key again replaces its text and keeps its place in the queue.
//
// A document may be marked open: the sender's latest copy of something not finished yet (a
// checkpoint). The process that wrote it closes it when done; one that was killed never does,
// and the next process closes what it finds open (CloseLeftOpen) and sends it as it stands.
//
// The queue is bounded by a count and a size in bytes; past either, the oldest documents are
// dropped, with one log line that says how many. An index of the queue is kept in memory, so
// finding the next document costs no disk access, with the texts not committed yet; the
// others are read from the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SavedDataWriter;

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
  // made there. Its commits go to `writer`, which must outlive it; null: a writer of its own.
  static std::unique_ptr<DocumentOutbox> Open(const std::string& path, OutboxLimits limits,
                                              SavedDataWriter* writer = nullptr);
  ~DocumentOutbox();
  DocumentOutbox(const DocumentOutbox&) = delete;
  DocumentOutbox& operator=(const DocumentOutbox&) = delete;

  // Queues `text` under `key` and hands its commit to the writer; true once queued. A commit the
  // file refuses is logged when it comes, and the document stays queued for this run.
  bool Put(const std::string& key, const std::string& text, bool open);
  // Closes every open document; returns how many.
  int CloseLeftOpen();
  // The document's text; null when it is not in the queue (or cannot be read, logged).
  std::optional<std::string> Text(std::int64_t id) const;
  // Waits until every change so far is committed or refused: for tools and tests, never a frame.
  void Flush();
  void Remove(std::int64_t id);

  // Oldest first.
  const std::vector<OutboxEntry>& Entries() const { return entries_; }
  std::size_t Bytes() const { return bytes_; }
  const std::string& Path() const { return path_; }

 private:
  struct Database;
  DocumentOutbox(std::string path, OutboxLimits limits, std::shared_ptr<Database> database, SavedDataWriter* writer);
  void Load();
  // Removes the document at `entry` from the index and hands its deletion to the writer.
  std::vector<OutboxEntry>::iterator Drop(std::vector<OutboxEntry>::iterator entry);
  // Drops the oldest documents until the queue is within its limits; the newest always stays.
  void Trim();

  std::string path_;
  OutboxLimits limits_;
  // Shared with the commits still on their way, which may outlive the outbox.
  std::shared_ptr<Database> database_;
  std::unique_ptr<SavedDataWriter> ownWriter_;
  SavedDataWriter* writer_;
  std::vector<OutboxEntry> entries_;
  std::size_t bytes_ = 0;
  // The id the next new document takes: ids are given here, before the file has the row.
  std::int64_t nextId_ = 1;
};

}  // namespace engine
