#pragma once
// The sound library: every clip under "Sounds/Effects" and "Sounds/Musics", by clip name,
// loaded once when the component is created.

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace Orvane::Velmora {

class SoundResourcesManager : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -15;
  static constexpr const char* EFFECTS_PATH = "Sounds/Effects";
  static constexpr const char* MUSICS_PATH = "Sounds/Musics";

  using Library = std::map<std::string, std::shared_ptr<const engine::AudioClip>>;

  Library effects;
  Library musics;

  void Describe(auto&) {}

 protected:
  void Awake() override;
};

}  // namespace Orvane::Velmora
