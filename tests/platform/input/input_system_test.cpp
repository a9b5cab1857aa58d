/*
 * Checks that pointer events pushed into InputSystem wait in a queue until Drain hands them to the
 * receivers in order. The second test changes the receivers and the queue from inside a delivery,
 * the case where iteration is easiest to break.
 */
#include "platform/input/input_system.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Recorder final : PointerReceiver {
  std::vector<PointerPhase> phases;
  std::function<void()> onEvent;
  void OnPointer(const PointerEvent& event) override {
    phases.push_back(event.phase);
    if (onEvent) onEvent();
  }
};

TEST(InputSystem, DrainDeliversEveryEventInOrderToEveryReceiver) {
  InputSystem input;
  Recorder ui, gesture;
  input.AddReceiver(ui);
  input.AddReceiver(gesture);
  input.Push({0, PointerPhase::Down, {1, 1}});
  input.Push({0, PointerPhase::Up, {1, 1}});
  input.Drain();
  const std::vector<PointerPhase> expected{PointerPhase::Down, PointerPhase::Up};
  EXPECT_EQ(ui.phases, expected);
  EXPECT_EQ(gesture.phases, expected);

  input.Drain();  // the queue was emptied
  EXPECT_EQ(ui.phases.size(), 2u);
}

TEST(InputSystem, ReceiverRemovedDuringDrainMissesTheRestAndPushesWaitForNextDrain) {
  InputSystem input;
  Recorder first, second;
  first.onEvent = [&] {
    // `first` was added first, so this runs before `second` has seen even the current event. The
    // second Down or Up repeats the removal, which must do no harm.
    input.RemoveReceiver(second);
    input.Push({1, PointerPhase::Down, {0, 0}});
  };
  input.AddReceiver(first);
  input.AddReceiver(second);
  input.Push({0, PointerPhase::Down, {0, 0}});
  input.Push({0, PointerPhase::Up, {0, 0}});
  input.Drain();
  EXPECT_EQ(first.phases.size(), 2u);
  EXPECT_TRUE(second.phases.empty());

  // Without this the next drain would push two more events and call RemoveReceiver again.
  first.onEvent = nullptr;
  input.Drain();
  EXPECT_EQ(first.phases.size(), 4u);  // the two Downs pushed while draining
}

}  // namespace
}  // namespace engine
