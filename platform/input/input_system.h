#pragma once
// The frame's pointer queue. The host pushes events as its window system reports them; the
// first stage of the frame drains the queue, handing each event, in arrival order, to every
// receiver in the order they were added. Receivers do not consume events: a gesture watching
// the whole screen sees the touches the UI also handles.

#include <vector>

#include "platform/input/back_button.h"
#include "platform/input/pointer_event.h"

namespace engine {

class InputSystem {
 public:
  void Push(const PointerEvent& event) { queue_.push_back(event); }
  void PushWheel(const WheelEvent& event) { wheels_.push_back(event); }
  // Stage 1 of the frame, the frame's wheel turns after its pointer events. Events pushed by a
  // receiver while draining wait for the next drain.
  void Drain();

  // The receiver must outlive its registration; removing it during a drain is safe.
  void AddReceiver(PointerReceiver& receiver);
  void RemoveReceiver(PointerReceiver& receiver);

  // Delivered by Drain, after the pointer events of the same frame.
  BackButton& Back() { return back_; }

 private:
  BackButton back_;
  std::vector<PointerEvent> queue_;
  std::vector<WheelEvent> wheels_;
  std::vector<PointerReceiver*> receivers_;  // null slots are removals made during a drain
  bool draining_ = false;
};

}  // namespace engine
