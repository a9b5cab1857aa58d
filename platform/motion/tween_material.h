#pragma once
// Typed tweens of a renderer's material colour and alpha. They write the renderer's own copy
// of the material (a fade on one obstacle must not fade every obstacle sharing it) and die
// with the renderer.

#include <glm/vec4.hpp>

#include "platform/motion/tween_system.h"
#include "platform/render/renderer.h"

namespace engine {

Tween TweenMaterialColor(TweenSystem& tweens, Renderer& renderer, const glm::vec4& color, float duration,
                         int slot = 0);
Tween TweenMaterialAlpha(TweenSystem& tweens, Renderer& renderer, float alpha, float duration, int slot = 0);

}  // namespace engine
