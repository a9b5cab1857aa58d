#pragma once
// The phone's back button; Escape stands for it on the desktop. Each screen that answers it
// listens while it is shown; a press goes to the screen that started listening last, which is
// the one on top (a window opens over the screen that opened it, and stops listening when it
// closes). The host queues presses; the first stage of the frame delivers them after the
// pointer events, so a press never runs in the middle of another stage.
//
// With nobody listening the host does what a desktop program does with Escape: it quits.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class BackButton {
 public:
  using Handler = std::function<void()>;

  // A screen's listening; stops on Stop() or when it is destroyed, and may outlive the button
  // only if Stop() or destruction comes before the button's own end.
  class Listener {
   public:
    Listener() = default;
    ~Listener() { Stop(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Listens on `button` with `handler`, on top of every other listener; a listener already
    // listening moves to the top with its new handler.
    void Listen(BackButton& button, Handler handler);
    void Stop();
    bool Listening() const { return button_ != nullptr; }

   private:
    BackButton* button_ = nullptr;
    uint64_t id_ = 0;
  };

  // The host's call, at the moment the key comes.
  void Press() { ++pending_; }
  // Whether a press would reach a screen now.
  bool HasListener() const { return !handlers_.empty(); }
  // Stage 1 of the frame: each queued press reaches the top listener of the moment; a press
  // with nobody listening is dropped.
  void Deliver();

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };
  uint64_t Add(Handler handler);
  void Remove(uint64_t id);

  std::vector<Entry> handlers_;  // oldest first
  uint64_t nextId_ = 1;
  int pending_ = 0;
};

}  // namespace engine
