#pragma once
// A tap target: Clicked fires when a pointer pressed and lifted on it.

#include "platform/scene/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event<> Clicked;

  // The press of a key that stands for this button (the back button): only while a finger could
  // press it, shown and interactable. Whether it was pressed.
  bool Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    Clicked.Invoke();
    return true;
  }

  void Describe(auto& fields) { DescribeSelectable(fields); }

 protected:
  void OnClick(const UiPointer&) override { Clicked.Invoke(); }
};

}  // namespace engine
