#pragma once
// How code above the platform asks the application to quit (the developer window's wipe and
// quit). The host installs the handler (the engine's own quit request); before it does, a
// request is only remembered, so nothing is lost if it comes during start-up.

#include <functional>
#include <utility>

namespace engine {

class QuitRequest {
 public:
  void SetHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
    if (requested_ && handler_) handler_();
  }
  void Request() {
    requested_ = true;
    if (handler_) handler_();
  }
  bool Requested() const { return requested_; }

 private:
  std::function<void()> handler_;
  bool requested_ = false;
};

}  // namespace engine
