/*
 * Closing the dialog from the back button also disables this component, whose OnDisable then ends
 * the listening.
 */
#include "services/ui/back_closes_dialog.h"

#include "platform/input/input_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace Orvane::Velmora {

void BackClosesDialog::OnEnable() {
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) {
    _back.Listen(input->Back(), [this] { Object().SetActive(false); });
  }
}

}  // namespace Orvane::Velmora
