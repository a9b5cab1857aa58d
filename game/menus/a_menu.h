#pragma once
// The base of the full-screen menus: a menu is a scene object that is active only while it is
// shown. The state machine hides all of them and displays the one of the new state; a menu
// binds its buttons once, the first time it is shown, and never searches the scene for them.

#include "game/core/ov_behaviour.h"

namespace Orvane {

class AMenu : public OVBehaviour {
 public:
  // Overrides run the base first, then fill the screen.
  virtual void Display();
  virtual void Hide();

  void Describe(auto&) {}
};

}  // namespace Orvane
