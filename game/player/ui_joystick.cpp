#include "game/player/ui_joystick.h"

#include <glm/geometric.hpp>

#include "platform/input/input_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"

namespace Orvane {

void UiJoystick::Awake() {
  OVBehaviour::Awake();
  if (engine::Image* base = iBg.Get()) base->Object().SetActive(false);
  // A pan that begins at the touch itself: the base must appear under the finger at once.
  _pan->threshold = 0.0f;
  _pan->StateUpdated.Add(*this, [this](engine::PanGestureRecognizer& gesture) { OnStateUpdated(gesture); });
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) {
    input->AddReceiver(*_pan);
    _registered = true;
  }
}

// A touch cut short by the screen going away ends without a word (nobody steers then), and
// the screen comes back without a base left standing where that touch was.
void UiJoystick::OnDisable() {
  _isPan = false;
  if (engine::Image* base = iBg.Get()) base->Object().SetActive(false);
}

void UiJoystick::OnDestroy() {
  if (_registered) {
    if (auto* input = GetScene().Services().Find<engine::InputSystem>()) input->RemoveReceiver(*_pan);
    _registered = false;
  }
  OVBehaviour::OnDestroy();
}

glm::vec2 UiJoystick::Direction() const { return (_pos - _startPos) / ScreenScaleH() / MAX_DISTANCE; }

void UiJoystick::OnStateUpdated(engine::PanGestureRecognizer& gesture) {
  // The recogniser keeps watching while the in-game screen is away; only a visible joystick
  // steers.
  if (!Object().ActiveInHierarchy()) return;
  switch (gesture.State()) {
    case engine::GestureState::Began:
      _isPan = true;
      _startPos = _pos = gesture.FocusPoint();
      return Refresh(e_Action::BEGAN);
    case engine::GestureState::Changed:
      _pos = gesture.FocusPoint();
      return Refresh(e_Action::EXECUTING);
    case engine::GestureState::Ended:
    // A touch the system takes away must let go of the character too, or it would run on in
    // the last direction until the next touch.
    case engine::GestureState::Cancelled:
      if (!_isPan) return;
      _isPan = false;
      return Refresh(e_Action::ENDED);
    default:
      return;
  }
}

void UiJoystick::Refresh(e_Action action) {
  const float reach = MAX_DISTANCE * ScreenScaleH();
  if (engine::Image* base = iBg.Get()) base->Object().SetActive(_isPan);
  if (!isStatic && glm::distance(_pos, _startPos) > reach) {
    _startPos = _pos - glm::normalize(_pos - _startPos) * reach;
  }
  glm::vec2 knob = _pos - _startPos;
  if (glm::length(knob) > reach) knob = glm::normalize(knob) * reach;
  if (engine::Image* base = iBg.Get()) PlaceAt(*base, _startPos);
  if (engine::Image* point = iPoint.Get()) PlaceAt(*point, _startPos + knob);
  onMove.Invoke(Direction(), action);
}

void UiJoystick::PlaceAt(engine::Image& image, glm::vec2 screen) const {
  engine::SceneObject& object = image.Object();
  auto* layout = object.GetComponent<engine::RectLayout>();
  const engine::SceneObject* parent = object.Parent();
  const auto* ui = GetScene().Services().Find<engine::UiSystem>();
  if (!layout || !parent || !ui) {
    object.Transform().SetPosition(glm::vec3(screen, 0.0f));
    return;
  }
  // The layout places the pivot relative to the anchor point inside the parent, in the
  // parent's layout units: anchors are taken as one point (the images are not stretched).
  const engine::UiRect parentRect = ui->ScreenRect(*parent);
  const glm::vec2 anchor = parentRect.min + layout->anchorMin * parentRect.Size();
  layout->anchoredPosition = (screen - anchor) / ui->PixelsPerUnit(object);
}

}  // namespace Orvane
