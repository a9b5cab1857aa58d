#pragma once
// A pan (drag) over the whole screen, independent of what the UI hit test finds.
//
// States: Possible until enough fingers are down and their focus point has moved at least the
// threshold from where it was when the last of them touched; then Began, Changed on every
// later move, and Ended when fewer than the minimum remain (Cancelled when the host cancels a
// touch). A touch that lifts before the pan began, or too many fingers, make it Failed. Every
// state but Possible is reported once through StateUpdated; after Ended, Cancelled or Failed
// the recogniser is back to Possible once every finger has lifted.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"
#include "platform/scene/event.h"

namespace engine {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class PanGestureRecognizer final : public PointerReceiver {
 public:
  // Screen pixels the focus point must travel before the pan begins; 0 begins at the touch.
  float threshold = 20.0f;
  int minTouches = 1;
  int maxTouches = 10;

  GestureState State() const { return state_; }
  // The mean position of the fingers down, in screen pixels.
  glm::vec2 FocusPoint() const { return focus_; }
  // The focus point's travel since the pan began, in screen pixels.
  glm::vec2 Translation() const { return focus_ - start_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }

  Event<PanGestureRecognizer&> StateUpdated;

  void OnPointer(const PointerEvent& event) override;

 private:
  struct Touch {
    int id;
    glm::vec2 position;
  };

  void Down(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Lift(const PointerEvent& event, bool cancelled);
  glm::vec2 MeanPosition() const;
  bool Tracking() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
  void Enter(GestureState state);

  std::vector<Touch> touches_;
  GestureState state_ = GestureState::Possible;
  glm::vec2 focus_{0.0f};
  glm::vec2 start_{0.0f};
  bool finished_ = false;  // ended, cancelled or failed: waiting for every finger to lift
};

}  // namespace engine
