/*
 * Builds each tween from two small lambdas, one reading a property and one writing it. The public
 * functions differ only in those lambdas and the value type. The shared template guards both
 * against a dead element and hands them to the tween system.
 */
#include "platform/motion/tween_ui.h"

#include "platform/scene/ref.h"

namespace engine {
namespace {

// The accessors run only while the tween is alive, which the system ends with the element; the
// Ref check keeps them safe should a callback outlive that.
template <class T, class Value, class Get, class Set>
Tween Accessed(TweenSystem& tweens, T& element, const Value& end, float duration, Get get, Set set) {
  Ref<T> target = element;
  return tweens.To<Value>(
      &element,
      [target, get]() -> Value {
        T* live = target.Get();
        // With the element gone a float tween reads 0 here, and the setter below writes nothing.
        return live ? get(*live) : Value{};
      },
      [target, set](const Value& value) {
        if (T* live = target.Get()) set(*live, value);
      },
      end, duration);
}

}  // namespace

Tween TweenGraphicColor(TweenSystem& tweens, Graphic& graphic, const glm::vec4& color, float duration) {
  return Accessed(
      tweens, graphic, color, duration, [](Graphic& g) { return g.color; },
      [](Graphic& g, const glm::vec4& value) { g.color = value; });
}

// Only the alpha is written, so red, green and blue may change meanwhile; a colour tween on the
// same graphic writes alpha too.
Tween TweenGraphicAlpha(TweenSystem& tweens, Graphic& graphic, float alpha, float duration) {
  return Accessed(
      tweens, graphic, alpha, duration, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, const float& value) { g.color.a = value; });
}

Tween TweenImageFill(TweenSystem& tweens, Image& image, float fillAmount, float duration) {
  return Accessed(
      tweens, image, fillAmount, duration, [](Image& i) { return i.FillAmount(); },
      [](Image& i, const float& value) { i.SetFillAmount(value); });
}

Tween TweenGroupAlpha(TweenSystem& tweens, CanvasGroup& group, float alpha, float duration) {
  return Accessed(
      tweens, group, alpha, duration, [](CanvasGroup& g) { return g.Alpha(); },
      [](CanvasGroup& g, const float& value) { g.SetAlpha(value); });
}

}  // namespace engine
