#include "game/menus/gesture_hand.h"

#include <array>

#include "platform/motion/tween_system.h"
#include "platform/motion/tween_ui.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "platform/time/routine_scheduler.h"

namespace Orvane {
namespace {

// One move of the gesture, as TakePose makes it.
struct Pose {
  float side;
  bool pressed;
  float seconds;
};

// Under three seconds a round: slow enough to follow at a glance, short enough that a player who
// is still looking for what to do sees it again at once.
constexpr std::array<Pose, 6> kRound{{
    {0.0f, true, 0.3f},    // press
    {1.0f, true, 0.5f},    // drag to one side
    {-1.0f, true, 0.9f},   // across to the other
    {0.0f, true, 0.5f},    // back to the middle
    {0.0f, false, 0.25f},  // lift
    {0.0f, false, 0.35f},  // rest
}};
// The press and the lift take this long, or the move's whole time when shorter.
constexpr float kPressSeconds = 0.15f;

}  // namespace

void GestureHand::Awake() {
  engine::RectLayout* layout = Object().GetComponent<engine::RectLayout>();
  if (!layout) {
    engine::log::Error("[GestureHand] no RectLayout to move: the hand stays still", Object().Name());
    return;
  }
  _layout = layout;
  _home = layout->anchoredPosition;
  if (engine::Image* mark = pressMark.Get()) {
    _markAlpha = mark->color.a;
    mark->color.a = 0.0f;
  }
}

void GestureHand::OnEnable() {
  if (!_layout) return;
  Rest();
  engine::StartRoutine(*this, Demonstrate());
}

void GestureHand::OnDisable() { Rest(); }

engine::Routine GestureHand::Demonstrate() {
  for (;;) {
    for (const Pose& pose : kRound) {
      TakePose(pose.side, pose.pressed, pose.seconds);
      co_await engine::WaitForSeconds{pose.seconds};
    }
  }
}

void GestureHand::TakePose(float side, bool pressed, float seconds) {
  engine::RectLayout* layout = _layout.Get();
  if (!layout) return;
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  // The tween dies with the layout it is bound to, so the accessors never outlive it.
  tweens
      .To<glm::vec2>(
          layout, [layout] { return layout->anchoredPosition; },
          [layout](const glm::vec2& at) { layout->anchoredPosition = at; }, _home + glm::vec2(side * sweep, 0.0f), seconds)
      .SetEase(engine::Ease::InOutSine);
  const float press = seconds < kPressSeconds ? seconds : kPressSeconds;
  const float scale = pressed ? pressedScale : 1.0f;
  tweens.ScaleLocal(Object().Transform(), {scale, scale, 1.0f}, press);
  if (engine::Image* mark = pressMark.Get()) engine::TweenGraphicAlpha(tweens, *mark, pressed ? _markAlpha : 0.0f, press);
}

void GestureHand::Rest() {
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  if (engine::RectLayout* layout = _layout.Get()) {
    tweens.KillTweensOf(*layout);
    layout->anchoredPosition = _home;
  }
  tweens.KillTweensOf(Object());
  Object().Transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  if (engine::Image* mark = pressMark.Get()) {
    tweens.KillTweensOf(*mark);
    mark->color.a = 0.0f;
  }
}

}  // namespace Orvane
