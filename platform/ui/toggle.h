#pragma once
// An on/off switch flipped by a tap. The optional graphic (a checkmark) is opaque while on and
// transparent while off; it is set before the listeners run, so a listener may restyle it.

#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  bool IsOn() const { return _isOn; }
  // ValueChanged fires only when the value really changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Ref<Graphic> graphic;
  Event<bool> ValueChanged;

  void Describe(auto& fields) {
    DescribeSelectable(fields);
    fields.Field("_isOn", _isOn);
    fields.Field("_graphic", graphic);
  }

 protected:
  void Awake() override { ShowGraphic(); }
  void OnClick(const UiPointer&) override { SetIsOn(!_isOn); }

 private:
  void ShowGraphic();
  bool _isOn = true;
};

}  // namespace engine
