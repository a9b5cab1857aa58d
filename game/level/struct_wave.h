#pragma once
// A run of end waves of one colour, as the energy wave launches them.

#include <glm/vec4.hpp>

namespace Orvane {

struct StructWave {
  int NbWave = 0;
  glm::vec4 ColorWave{1.0f};

  StructWave() = default;
  StructWave(int nbWave, const glm::vec4& colorWave) : NbWave(nbWave), ColorWave(colorWave) {}
};

}  // namespace Orvane
