#pragma once
// A tap target: Clicked fires when a pointer pressed and lifted on it.

#include "platform/scene/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event<> Clicked;

  void Describe(auto& fields) { DescribeSelectable(fields); }

 protected:
  void OnClick(const UiPointer&) override { Clicked.Invoke(); }
};

}  // namespace engine
