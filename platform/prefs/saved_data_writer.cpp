#include "platform/prefs/saved_data_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct SavedDataWriter::Impl {
  struct Item {
    std::function<void()> work;
    std::function<void()> report;
  };

  std::mutex lock;
  std::condition_variable wake;  // the writer: work arrived, or it is to stop
  std::condition_variable idle;  // Drain: the queue ran dry
  std::deque<Item> queue;
  std::vector<std::function<void()>> finished;
  bool busy = false;
  bool stopping = false;
  std::thread thread;  // last, so that it starts once the rest exists

  Impl() : thread([this] { Serve(); }) {}

  ~Impl() {
    {
      const std::lock_guard held(lock);
      stopping = true;
    }
    wake.notify_one();
    thread.join();
  }

  void Enqueue(Item item) {
    {
      const std::lock_guard held(lock);
      queue.push_back(std::move(item));
      busy = true;
    }
    wake.notify_one();
  }

  // Stops only once the queue is empty: what was handed over before the end is still done.
  void Serve() {
    std::unique_lock held(lock);
    while (true) {
      wake.wait(held, [this] { return !queue.empty() || stopping; });
      if (queue.empty()) return;
      Item item = std::move(queue.front());
      queue.pop_front();
      held.unlock();
      if (item.work) item.work();
      // What the work held goes here too, unlocked: the last hold on a file closes it, and
      // closing a file folds its journal in, which writes.
      item.work = nullptr;
      held.lock();
      if (item.report) finished.push_back(std::move(item.report));
      if (queue.empty()) {
        busy = false;
        idle.notify_all();
      }
    }
  }

  std::vector<std::function<void()>> TakeFinished() {
    const std::lock_guard held(lock);
    return std::exchange(finished, {});
  }
};

SavedDataWriter::SavedDataWriter() : impl_(std::make_unique<Impl>()) {}

SavedDataWriter::~SavedDataWriter() = default;

void SavedDataWriter::Hand(std::function<void()> work) { impl_->Enqueue({std::move(work), {}}); }

void SavedDataWriter::WhenDone(std::function<void()> report) { impl_->Enqueue({{}, std::move(report)}); }

void SavedDataWriter::DeliverFinished() {
  // Reports run unlocked: one may hand over more work.
  for (const std::function<void()>& report : impl_->TakeFinished()) report();
}

void SavedDataWriter::Drain() {
  {
    std::unique_lock held(impl_->lock);
    impl_->idle.wait(held, [this] { return !impl_->busy; });
  }
  DeliverFinished();
}

}  // namespace engine
