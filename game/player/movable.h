#pragma once
// A base for components steered straight from pan gestures rather than through the joystick.
// Every hook is empty; a subclass overrides the ones it needs. x and y are screen pixels of
// the gesture's travel; the forms with `pan` also get the recogniser for its state and focus.
// Nothing in the game derives from it today: the player steers through the joystick.

#include "game/core/ov_behaviour.h"
#include "platform/input/pan_gesture_recognizer.h"

namespace Orvane {

class Movable : public OVBehaviour {
 public:
  virtual void GesturePanDelta(float x, float y) { (void)x, (void)y; }
  virtual void GesturePanDelta(float x, float y, engine::PanGestureRecognizer& pan) { (void)x, (void)y, (void)pan; }
  virtual void GesturePanDeltaX(float x) { (void)x; }
  virtual void GesturePanDeltaX(float x, engine::PanGestureRecognizer& pan) { (void)x, (void)pan; }
  virtual void GesturePanDeltaY(float y) { (void)y; }
  virtual void GesturePanDeltaY(float y, engine::PanGestureRecognizer& pan) { (void)y, (void)pan; }
  virtual void GesturePanDown() {}
  virtual void GesturePanDown(engine::PanGestureRecognizer& pan) { (void)pan; }
  virtual void GesturePanUp() {}
  virtual void GesturePanUp(engine::PanGestureRecognizer& pan) { (void)pan; }
  virtual void GesturePanDistance(float distanceX, float distanceY) { (void)distanceX, (void)distanceY; }
};

}  // namespace Orvane
