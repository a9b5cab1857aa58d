#pragma once
// A choice among text options. A tap opens the list; while it is open the list lies above
// everything else and takes every press: a press and lift on one option chooses it, a press
// anywhere else closes the list. The option rows hang below the control, each as high as it.

#include <string>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

class Dropdown : public Selectable {
 public:
  const std::vector<std::string>& Options() const { return _options; }
  // Keeps the value when it still names an option, else falls back to the first.
  void SetOptions(std::vector<std::string> options);

  // The chosen option's index; -1 only while there are no options.
  int Value() const { return _value; }
  // Clamped to the options; ValueChanged fires only on a real change.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The chosen option's text, empty when there are none.
  std::string ValueText() const;

  bool IsOpen() const { return open_; }
  void Show();
  void Hide() { open_ = false; }

  // Where option `index` is drawn and hit, for a control whose screen rectangle is `own`.
  static UiRect OptionRect(const UiRect& own, int index);

  Ref<Text> caption;  // shows the chosen option's text
  Event<int> ValueChanged;

  void Describe(auto& fields) {
    DescribeSelectable(fields);
    fields.Field("_options", _options);
    fields.Field("_value", _value);
    fields.Field("_caption", caption);
  }

 protected:
  void Awake() override { SetValueWithoutNotify(_value); }
  void OnDisable() override { open_ = false; }
  void OnClick(const UiPointer&) override { open_ ? Hide() : Show(); }

 private:
  friend class UiSystem;
  int Constrain(int index) const;
  void Choose(int index);

  std::vector<std::string> _options;
  int _value = 0;
  bool open_ = false;
};

}  // namespace engine
