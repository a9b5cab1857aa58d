#pragma once
// A hand that shows the hold-and-drag gesture, over and over while it is shown: it presses down
// where a finger would hold, drags to one side, across to the other and back to the middle,
// lifts, and rests a moment. Its layout's pivot is the fingertip, so the press shrinks the hand
// towards the point it touches; the press mark, a child at the fingertip, shows while it holds.
// Moved by tweens of its layout, in scaled time.

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/time/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace Orvane {

class GestureHand : public engine::Component {
 public:
  // Reference pixels from the middle of the drag to either end.
  float sweep = 260.0f;
  // The hand's scale while it presses, of its size at rest.
  float pressedScale = 0.85f;
  // Optional; its template alpha is how strongly it shows while the hand holds.
  engine::Ref<engine::Image> pressMark;

  void Describe(auto& fields) {
    fields.Field("sweep", sweep);
    fields.Field("pressedScale", pressedScale);
    fields.Field("pressMark", pressMark);
  }

 protected:
  void Awake() override;
  // Starts the gesture from rest where the template placed the hand.
  void OnEnable() override;
  // Stops it and puts the hand back at rest, for the next time it shows.
  void OnDisable() override;

 private:
  engine::Routine Demonstrate();
  // Moves the fingertip to `side` (-1 one end of the drag, 0 the middle, 1 the other) over
  // `seconds`, pressing or lifting on the way.
  void TakePose(float side, bool pressed, float seconds);
  void Rest();

  engine::Ref<engine::RectLayout> _layout;
  glm::vec2 _home{0.0f};
  float _markAlpha = 1.0f;
};

}  // namespace Orvane
