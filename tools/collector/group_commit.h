#pragma once
// Uploads that arrive while a transaction commits share the next one. The first caller to find
// no commit running commits for everyone waiting, itself included; the rest wait, and each is
// answered only after the commit that holds its session. A commit costs a disk flush and locks
// the summaries' busiest rows until it ends, so sharing one is what lets the store keep up with
// many uploads at once without answering any before it is durable.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "tools/collector/summary_tables.h"

namespace Orvane {

class GroupCommit {
 public:
  // Stores a batch in one transaction, setting each session's `stored` (null when it failed).
  using Commit = std::function<void(const std::vector<PendingSession*>& batch)>;

  explicit GroupCommit(Commit commit) : commit_(std::move(commit)) {}

  // Returns once `session` is committed (or failed), from any thread.
  std::optional<bool> Submit(PendingSession& session);

 private:
  Commit commit_;
  std::mutex mutex_;  // guards the three below
  std::condition_variable committed_;
  std::vector<PendingSession*> queue_;
  bool committing_ = false;
};

}  // namespace Orvane
