#pragma once
// The base of every control that takes pointers (buttons, toggles, sliders, drop-downs, input
// fields, scroll views). The UI system calls the pointer hooks below; a control that is not
// interactable, or sits under a group that is not, gets none of them but still stops the
// pointer from reaching what lies beneath.

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class UiSystem;

enum class VisualState { Normal, Pressed, Disabled };

// A pointer as a control receives it.
struct UiPointer {
  PointerEvent event;
  UiRect rect;                // the control's own rectangle, screen pixels
  glm::vec2 delta{0.0f};      // screen pixels moved since the control last heard of it
  UiSystem* system = nullptr;
};

class Selectable : public Component {
 public:
  bool interactable = true;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  // For the drawer: Pressed while a pointer that went down on it is held.
  VisualState State() const;
  // Whether drags that start on it (or on a control inside it that does not take drags)
  // come here.
  virtual bool TakesDrags() const { return false; }

 protected:
  // A press on the control (after the hit test).
  virtual void OnPointerDown(const UiPointer& pointer) { (void)pointer; }
  // The pointer that pressed it moved; only for controls that take drags.
  virtual void OnDrag(const UiPointer& pointer) { (void)pointer; }
  // The pointer that pressed it lifted, wherever it is.
  virtual void OnPointerUp(const UiPointer& pointer) { (void)pointer; }
  // Pressed and lifted on this same control.
  virtual void OnClick(const UiPointer& pointer) { (void)pointer; }
  // The press ended without a lift: the host cancelled it, or a scroll view took the drag.
  virtual void OnPressCancelled() {}
  void DescribeSelectable(auto& fields) { fields.Field("_interactable", interactable); }

 private:
  friend class UiSystem;
  int pressCount_ = 0;
};

}  // namespace engine
