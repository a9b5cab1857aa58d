/*
 * Delivers the frame's input from queues swapped out beforehand, and lets receivers come and go
 * mid-delivery by compacting their list only after both loops.
 */
#include "platform/input/input_system.h"

#include <algorithm>

namespace engine {

void InputSystem::Drain() {
  std::vector<PointerEvent> events;
  events.swap(queue_);
  std::vector<WheelEvent> wheels;
  wheels.swap(wheels_);
  draining_ = true;
  for (const PointerEvent& event : events) {
    // By index: a receiver may add another, which then sees the events still to come.
    for (size_t i = 0; i < receivers_.size(); ++i) {
      if (receivers_[i]) receivers_[i]->OnPointer(event);
    }
  }
  for (const WheelEvent& wheel : wheels) {
    for (size_t i = 0; i < receivers_.size(); ++i) {
      if (receivers_[i]) receivers_[i]->OnWheel(wheel);
    }
  }
  draining_ = false;
  std::erase(receivers_, nullptr);
  // Runs with the flag already cleared, so a receiver removed by a back handler is erased at once.
  back_.Deliver();
}

void InputSystem::AddReceiver(PointerReceiver& receiver) {
  // A receiver removed and added again within one drain gets a new slot at the end.
  if (std::find(receivers_.begin(), receivers_.end(), &receiver) == receivers_.end()) {
    receivers_.push_back(&receiver);
  }
}

void InputSystem::RemoveReceiver(PointerReceiver& receiver) {
  const auto found = std::find(receivers_.begin(), receivers_.end(), &receiver);
  if (found == receivers_.end()) return;
  // Erasing mid-loop would shift later slots: with A, B, C, A leaving at index 0 would make the
  // loop skip B.
  if (draining_) {
    *found = nullptr;
  } else {
    receivers_.erase(found);
  }
}

}  // namespace engine
