#include "game/level/activable_button.h"

#include <string>
#include <string_view>

#include "game/core/game_draws.h"
#include "game/level/activable_door.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

void ActivableButton::Start() {
  if (Object().ChildCount() > 0) _pressButton = Object().Child(0);
}

void ActivableButton::OnTriggerEnter(engine::Collider& other) {
  if (_activated || !other.Object().CompareTag("Player")) return;
  _activated = true;
  // Each play draws its own pitch, so the two sounds of a press never sound alike.
  PlayEffect("ButtonPush", EffectDraws(GetScene()).Range(0.8f, 1.2f));
  PlayEffect("GatesUnlock", EffectDraws(GetScene()).Range(0.8f, 1.2f));
  engine::SceneObject* pressed = _pressButton.Get();
  if (!pressed) {
    // A switch with no moving part still opens its gate.
    Pressed();
    return;
  }
  engine::TweensOf(GetScene())
      .ScaleLocal(pressed->Transform(), {1.0f, 0.55f, 1.0f}, PRESS_SECONDS)
      .OnComplete([this] { Pressed(); });
}

void ActivableButton::Pressed() {
  engine::SceneObject* pressed = _pressButton.Get();
  if (pressed && pressed->ChildCount() > 0) {
    if (auto* renderer = pressed->Child(0).GetComponent<engine::Renderer>()) {
      if (engine::Material* own = renderer->Material()) own->SetColor(kGreen);
    }
  }
  if (ActivableDoor* gate = door.Get()) gate->Open();
}

}  // namespace Orvane
