#pragma once
// Put on a dialog that opens over a window: while the dialog is shown, the back button closes
// it and leaves the window below, which then answers the next press itself.

#include "platform/input/back_button.h"
#include "platform/scene/component.h"

namespace Orvane::Velmora {

class BackClosesDialog : public engine::Component {
 protected:
  // Listening starts when the dialog is shown, so it sits above the window that opened it.
  void OnEnable() override;
  void OnDisable() override { _back.Stop(); }

 private:
  engine::BackButton::Listener _back;
};

}  // namespace Orvane::Velmora
