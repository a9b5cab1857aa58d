#pragma once
// Placement matrices (bottom row 0 0 0 1) built and multiplied without the general 4x4 work.
// Both give exactly the values of the full products they replace (up to the sign of an exact
// zero), so callers may switch to them without moving anything by a bit.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// translate(position) * rotate(rotation) * scale(scale), written straight into its columns:
// every term that product adds beyond these is a zero.
inline glm::mat4 PlacementMatrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  glm::mat4 placement = glm::mat4_cast(rotation);
  placement[0] *= scale.x;
  placement[1] *= scale.y;
  placement[2] *= scale.z;
  placement[3] = glm::vec4(position, 1.0f);
  return placement;
}

// outer * inner for two placements, summed in the order of the full product so the result is
// the same, without the terms that multiply the bottom rows' zeros. Whole columns are summed,
// as four lanes cost the same as three, and the bottom row is then set.
inline glm::mat4 ComposePlacements(const glm::mat4& outer, const glm::mat4& inner) {
  glm::mat4 product;
  for (int column = 0; column < 4; ++column) {
    product[column] = outer[0] * inner[column].x + outer[1] * inner[column].y + outer[2] * inner[column].z;
  }
  product[3] += outer[3];
  for (int column = 0; column < 4; ++column) product[column].w = column == 3 ? 1.0f : 0.0f;
  return product;
}

}  // namespace engine
