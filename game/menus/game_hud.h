#pragma once
// What the in-game screen tells the player while they run: the level's number, how far along
// the track the character is (a bar that fills from the start to the finish line), and, on the
// first level only, how to run at all, until the first drag.

#include "game/core/ov_behaviour.h"
#include "game/player/ui_joystick.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Orvane {

class GameHud : public OVBehaviour {
 public:
  engine::Ref<engine::Text> tLevel;
  // Filled 0 at the start line to 1 at the finish.
  engine::Ref<engine::Image> progress;
  // Shown on level 1 until the first drag of the joystick.
  engine::Ref<engine::SceneObject> dragHint;
  engine::Ref<UiJoystick> joystick;

  void Describe(auto& fields) {
    fields.Field("tLevel", tLevel);
    fields.Field("progress", progress);
    fields.Field("dragHint", dragHint);
    fields.Field("joystick", joystick);
  }

 protected:
  void Awake() override;
  // Each level starts the bar and the hint afresh.
  void OnEnable() override;
  void Update() override;

 private:
  float RunnerDepth() const;

  // Along the track (z), where this level's run started and where its finish line is; a map
  // without a finish leaves the bar empty.
  float _startDepth = 0.0f;
  float _finishDepth = 0.0f;
};

}  // namespace Orvane
