#pragma once
// One pointer (finger or mouse) event as the host reports it.
//
// Positions are screen pixels with the origin at the bottom-left corner and y growing upwards,
// the same space the UI lays its rectangles out in; hosts whose window system counts from the
// top (SDL does) flip y before pushing.

#include <glm/vec2.hpp>

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;  // stable from Down to Up/Cancel; the mouse is pointer 0
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0.0f};
};

// A turn of the mouse wheel (or a touchpad's two-finger swipe) over `position`, held or not.
// In notches: positive y turns away from the user, positive x to the right.
struct WheelEvent {
  glm::vec2 position{0.0f};
  glm::vec2 notches{0.0f};
};

// Anything that wants every pointer event of the frame (the UI, gesture recognisers).
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointer(const PointerEvent& event) = 0;
  // Only a mouse has a wheel: a receiver that follows fingers alone leaves this empty.
  virtual void OnWheel(const WheelEvent& event) { (void)event; }
};

}  // namespace engine
