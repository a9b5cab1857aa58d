#pragma once
// One pooled effect channel of the sound manager: an audio source and the earliest scaled time
// at which it may start its sound again. Channels are copies of the manager's channel
// template; when one dies (with a node it was parented to for 3D sound), it tells the manager
// so that the next request makes a fresh one.

#include <functional>

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace Orvane::Velmora {

class SoundElement : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  // Seconds of scaled game time. Kept in double, as the clock is: a float would round a
  // 0.03 s spacing away after a few hours of play.
  double time = 0;
  std::function<void()> onTeardownAction;

  void Describe(auto& fields) { fields.Field("audioSource", audioSource); }

 protected:
  void OnDestroy() override;
};

}  // namespace Orvane::Velmora
