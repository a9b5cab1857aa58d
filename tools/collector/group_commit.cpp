/*
 * Queues the caller's session and lets one waiting thread at a time commit the whole queue, with
 * the mutex released meanwhile.
 */
#include "tools/collector/group_commit.h"

namespace Orvane {

std::optional<bool> GroupCommit::Submit(PendingSession& session) {
  std::unique_lock lock(mutex_);
  queue_.push_back(&session);
  while (!session.done) {
    if (committing_) {
      committed_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<PendingSession*> batch;
    // Sessions submitted from here on go into the next batch.
    batch.swap(queue_);
    lock.unlock();
    commit_(batch);
    lock.lock();
    for (PendingSession* pending : batch) pending->done = true;
    committing_ = false;
    committed_.notify_all();
  }
  return session.stored;
}

}  // namespace Orvane
