#pragma once
// A colour ramp over [0, 1] given by keys, blended linearly between neighbouring keys and held
// flat outside the first and last. Level data: the end walls take their colours from one.

#include <vector>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace Orvane {

struct GradientColorKey {
  glm::vec4 color{1.0f};
  float time = 0.0f;  // position on the ramp, 0 to 1

  void Describe(auto& fields) {
    fields.Field("color", color);
    fields.Field("time", time);
  }
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;

  // White without keys. The keys need not be in order: data written by hand often is not.
  glm::vec4 Evaluate(float t) const {
    const GradientColorKey* below = nullptr;
    const GradientColorKey* above = nullptr;
    for (const GradientColorKey& key : colorKeys) {
      if (key.time <= t && (!below || key.time >= below->time)) below = &key;
      if (key.time >= t && (!above || key.time < above->time)) above = &key;
    }
    if (!below && !above) return glm::vec4(1.0f);
    if (!below) return above->color;
    if (!above || above->time <= below->time) return below->color;
    return glm::mix(below->color, above->color, (t - below->time) / (above->time - below->time));
  }

  void Describe(auto& fields) { fields.Field("colorKeys", colorKeys); }
};

}  // namespace Orvane
