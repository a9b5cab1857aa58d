#pragma once
// Easing curves: how far along from its start value to its end value a tween is, given how far
// through its cycle it is. The curves come from Tweeny's easing.h rather than being retyped.

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,          // overshoot a little past the ends
  InElastic, OutElastic, InOutElastic,  // spring past the ends and settle
  InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// What a tween uses when its creator sets no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `progress` in [0, 1] (clamped). Exactly 0 at 0 and exactly 1 at 1 for every curve: some of
// the formulas (the exponential ones) only come within a rounding error of their ends, and a
// tween must land on its end value.
float Eased(Ease ease, float progress);

}  // namespace engine
