/*
 * Builds colour and alpha tweens from a getter and a setter handed to the tween system. The getter
 * runs once, when the delay is over, to give the start value; the setter runs at each step after
 * that. Both look the material up afresh by slot instead of keeping a pointer to it.
 */
#include "platform/motion/tween_material.h"

#include "platform/render/material.h"
#include "platform/scene/ref.h"

namespace engine {
namespace {

// The slot's own copy, or null when the renderer has no such slot (or it is empty).
Material* OwnMaterial(Renderer& renderer, int slot) {
  const auto& materials = renderer.Materials();
  // The sign is tested first because the cast to size_t below would turn -1 into a huge index.
  if (slot < 0 || slot >= static_cast<int>(materials.size())) return nullptr;
  return materials[static_cast<size_t>(slot)].get();
}

}  // namespace

Tween TweenMaterialColor(TweenSystem& tweens, Renderer& renderer, const glm::vec4& color, float duration, int slot) {
  Ref<Renderer> target = renderer;
  return tweens.To<glm::vec4>(
      &renderer,
      [target, slot]() -> glm::vec4 {
        Material* material = target ? OwnMaterial(*target, slot) : nullptr;
        // Without a material the tween still runs, from white, and its setter does nothing.
        return material ? material->Color() : glm::vec4(1.0f);
      },
      [target, slot](const glm::vec4& value) {
        if (Material* material = target ? OwnMaterial(*target, slot) : nullptr) material->SetColor(value);
      },
      color, duration);
}

Tween TweenMaterialAlpha(TweenSystem& tweens, Renderer& renderer, float alpha, float duration, int slot) {
  Ref<Renderer> target = renderer;
  return tweens.To<float>(
      &renderer,
      [target, slot]() -> float {
        Material* material = target ? OwnMaterial(*target, slot) : nullptr;
        return material ? material->Color().a : 1.0f;
      },
      [target, slot](const float& value) {
        if (Material* material = target ? OwnMaterial(*target, slot) : nullptr) {
          // The colour is read again at each step, so red, green and blue changed by other code
          // meanwhile are kept.
          glm::vec4 color = material->Color();
          color.a = value;
          material->SetColor(color);
        }
      },
      alpha, duration);
}

}  // namespace engine
