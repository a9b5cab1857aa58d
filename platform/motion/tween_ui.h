#pragma once
// Typed tweens of UI elements: a graphic's colour or alpha, an image's fill amount, a canvas
// group's alpha. Each dies with its element.

#include <glm/vec4.hpp>

#include "platform/motion/tween_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace engine {

Tween TweenGraphicColor(TweenSystem& tweens, Graphic& graphic, const glm::vec4& color, float duration);
Tween TweenGraphicAlpha(TweenSystem& tweens, Graphic& graphic, float alpha, float duration);
Tween TweenImageFill(TweenSystem& tweens, Image& image, float fillAmount, float duration);
Tween TweenGroupAlpha(TweenSystem& tweens, CanvasGroup& group, float alpha, float duration);

}  // namespace engine
