/*
 * Passes each call on to the engine's Eased with the matching curve, so a value computed here
 * agrees with a tween that uses the same curve. The functions hold no state and can be called in
 * any order.
 */
#include "services/core/utils_ease.h"

#include "platform/motion/tween_ease.h"

namespace Orvane {

using engine::Ease;
using engine::Eased;

// `t` is handed over unclamped, here and in the functions below; keeping it in [0, 1] is up to the
// caller.
float UtilsEase::InQuad(float t) { return Eased(Ease::InQuad, t); }
float UtilsEase::OutQuad(float t) { return Eased(Ease::OutQuad, t); }
float UtilsEase::InOutQuad(float t) { return Eased(Ease::InOutQuad, t); }
float UtilsEase::InCubic(float t) { return Eased(Ease::InCubic, t); }
float UtilsEase::OutCubic(float t) { return Eased(Ease::OutCubic, t); }
float UtilsEase::InOutCubic(float t) { return Eased(Ease::InOutCubic, t); }
float UtilsEase::InQuart(float t) { return Eased(Ease::InQuart, t); }
float UtilsEase::OutQuart(float t) { return Eased(Ease::OutQuart, t); }
float UtilsEase::InOutQuart(float t) { return Eased(Ease::InOutQuart, t); }
float UtilsEase::InQuint(float t) { return Eased(Ease::InQuint, t); }
float UtilsEase::OutQuint(float t) { return Eased(Ease::OutQuint, t); }
float UtilsEase::InOutQuint(float t) { return Eased(Ease::InOutQuint, t); }

}  // namespace Orvane
