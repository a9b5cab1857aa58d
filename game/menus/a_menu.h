#pragma once
// The base of the full-screen menus: a menu is a scene object that is active only while it is
// shown. The state machine hides all of them and displays the one of the new state; a menu
// binds its buttons once, the first time it is shown, and never searches the scene for them.
//
// A menu that answers the back button (Escape on the desktop) says how in its Awake; it then
// listens while shown, so the press goes to the menu or window shown last.

#include <functional>

#include "game/core/ov_behaviour.h"
#include "platform/input/back_button.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"

namespace Orvane {

class AMenu : public OVBehaviour {
 public:
  // Overrides run the base first, then fill the screen.
  virtual void Display();
  virtual void Hide();

  void Describe(auto&) {}

 protected:
  // Overrides call the base.
  void OnEnable() override;
  void OnDisable() override;

  // What the back button does while this menu is shown; set once, in Awake.
  void AnswerBack(std::function<void()> action) { _backAction = std::move(action); }
  // The back button presses `button`, one of this menu's own fields, as a finger would: not
  // while it is hidden (a continue button that shows late) or not interactable.
  void AnswerBackWith(const engine::Ref<engine::Button>& button) {
    AnswerBack([&button] {
      if (engine::Button* target = button.Get()) target->Press();
    });
  }

 private:
  std::function<void()> _backAction;
  engine::BackButton::Listener _back;
};

}  // namespace Orvane
