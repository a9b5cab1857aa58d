/*
 * Keeps listening handlers in a list whose last entry is the top and hands queued presses to it,
 * one at a time.
 */
#include "platform/input/back_button.h"

#include <algorithm>
#include <utility>

namespace engine {

void BackButton::Listener::Listen(BackButton& button, Handler handler) {
  Stop();
  button_ = &button;
  id_ = button.Add(std::move(handler));
}

void BackButton::Listener::Stop() {
  if (button_) button_->Remove(id_);
  button_ = nullptr;
  id_ = 0;
}

uint64_t BackButton::Add(Handler handler) {
  const uint64_t id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void BackButton::Remove(uint64_t id) {
  std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id; });
}

void BackButton::Deliver() {
  // The top is looked up afresh for each press, so two queued presses can close two stacked
  // screens in turn.
  for (; pending_ > 0; --pending_) {
    if (handlers_.empty()) continue;
    // A copy: the handler usually closes its screen, which stops its own listening.
    const Handler top = handlers_.back().handler;
    top();
  }
}

}  // namespace engine
