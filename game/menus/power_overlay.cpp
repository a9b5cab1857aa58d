#include "game/menus/power_overlay.h"

#include "platform/motion/tween_system.h"
#include "platform/motion/tween_ui.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void PowerOverlay::Awake() {
  OVBehaviour::Awake();
  engine::Image* image = Object().GetComponent<engine::Image>();
  _image = image;
  if (!image) return;
  _peakAlpha = image->color.a;
  // Hidden until the animation fades it in.
  image->color.a = 0.0f;
}

void PowerOverlay::FadeIn() {
  engine::Image* image = _image.Get();
  if (!image) return;
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  // A restart mid-flash begins again from nothing rather than jumping.
  tweens.KillTweensOf(*image);
  image->color.a = 0.0f;
  engine::TweenGraphicAlpha(tweens, *image, _peakAlpha, fadeSeconds);
}

void PowerOverlay::FadeOut() {
  engine::Image* image = _image.Get();
  if (!image) return;
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  tweens.KillTweensOf(*image);
  engine::TweenGraphicAlpha(tweens, *image, 0.0f, fadeSeconds);
}

}  // namespace Orvane
