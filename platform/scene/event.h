#pragma once
// A typed event. Listeners are called in the order they subscribed. A listener added or removed
// while the event is being raised takes effect once that call is over, so a handler may
// unsubscribe itself or others without disturbing the listeners still to come.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/ref.h"

namespace engine {

// Names one subscription; Remove takes it back.
struct ListenerId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId Add(Listener listener) { return Insert(std::move(listener), {}); }
  // The listener is dropped once `owner` is destroyed, so a component's handler never runs
  // after its component is gone.
  ListenerId Add(const Tracked& owner, Listener listener) {
    return Insert(std::move(listener), owner.GetHandle());
  }

  void Remove(ListenerId id) {
    for (Entry& entry : entries_) {
      if (entry.id == id) entry.removed = true;
    }
    Compact();
  }
  void RemoveAll() {
    for (Entry& entry : entries_) entry.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++raising_;
    const size_t count = entries_.size();  // listeners added from here on wait for the next call
    for (size_t i = 0; i < count; ++i) {
      Entry& entry = entries_[i];
      if (entry.owner && handles::Resolve(entry.owner) == nullptr) {
        entry.removed = true;
        continue;
      }
      // Copied so that a listener may add listeners (growing the vector) while it runs.
      Listener listener = entry.listener;
      listener(args...);
    }
    --raising_;
    Compact();
  }

  size_t ListenerCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& entry) { return !entry.removed; }));
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    Handle owner;
    bool removed = false;
  };

  ListenerId Insert(Listener listener, Handle owner) {
    const ListenerId id{++lastId_};
    entries_.push_back(Entry{id, std::move(listener), owner});
    return id;
  }

  // Removals are only applied between calls, which keeps indices stable while raising.
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
  }

  std::vector<Entry> entries_;
  uint64_t lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine
