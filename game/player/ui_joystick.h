#pragma once
// The floating joystick of the in-game screen, the game's only steering input. A touch
// anywhere places its base under the finger; dragging moves the knob and publishes a direction
// whose length reaches 1 at the edge of the knob's travel. Past that travel the base is dragged
// behind the finger (unless isStatic), so the player never has to come back to where the touch
// began. Touches are watched over the whole screen, beside the UI, not through its hit test.
//
// Screen positions are pixels, origin bottom-left, y up; the travel is in reference pixels of
// a 2688-pixel-high screen and scales with the real height.

#include <memory>

#include <glm/vec2.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/input/pan_gesture_recognizer.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"

namespace Orvane {

class UiJoystick : public OVBehaviour {
 public:
  static constexpr float MAX_DISTANCE = 200.0f;

  enum class e_Action : int32_t { BEGAN = 0, EXECUTING = 1, ENDED = 2 };
  // The direction, (finger - base) in units of the travel, and what the touch just did.
  using OnMove = engine::Event<glm::vec2, e_Action>;

  bool isStatic = false;
  engine::Ref<engine::Image> iBg;
  engine::Ref<engine::Image> iPoint;

  // Raised on every change of the touch; the player steers from it.
  OnMove onMove;

  engine::PanGestureRecognizer& pan() { return *_pan; }

  // The vector onMove carries: (finger - base) / ScreenScaleH / MAX_DISTANCE.
  glm::vec2 Direction() const;
  bool IsPanning() const { return _isPan; }

  void Describe(auto& fields) {
    fields.Field("isStatic", isStatic);
    fields.Field("iBg", iBg);
    fields.Field("iPoint", iPoint);
  }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnStateUpdated(engine::PanGestureRecognizer& gesture);
  void Refresh(e_Action action);
  // Puts the image's pivot on `screen` (pixels), whatever its parent's layout scale.
  void PlaceAt(engine::Image& image, glm::vec2 screen) const;

  std::unique_ptr<engine::PanGestureRecognizer> _pan = std::make_unique<engine::PanGestureRecognizer>();
  bool _isPan = false;
  glm::vec2 _startPos{0.0f};
  glm::vec2 _pos{0.0f};
  bool _registered = false;
};

}  // namespace Orvane
