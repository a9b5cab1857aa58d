#pragma once
// The ears of the scene, usually on the camera: 3D sources are panned and faded by where they
// are from this node. One listener is heard at a time, the one enabled last; with none, 3D
// sources are heard from the world origin.

#include "platform/scene/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  void Describe(auto&) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
