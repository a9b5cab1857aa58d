#include "game/player/cam.h"

namespace Orvane {

void Cam::Awake() {
  OVBehaviour::Awake();
  SetCam(this);
}

void Cam::Follow(engine::SceneObject& newTarget) {
  target = &newTarget;
  LateUpdate();
}

void Cam::LateUpdate() {
  if (engine::SceneObject* followed = target.Get()) {
    Object().Transform().SetPosition(followed->Transform().Position() + offset);
  }
}

}  // namespace Orvane
