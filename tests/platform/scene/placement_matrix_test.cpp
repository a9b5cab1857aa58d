#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/placement_matrix.h"
#include "platform/scene/random.h"

namespace engine {
namespace {

struct Parts {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

glm::mat4 FullProduct(const Parts& parts) {
  return glm::translate(glm::mat4(1.0f), parts.position) * glm::mat4_cast(parts.rotation) *
         glm::scale(glm::mat4(1.0f), parts.scale);
}

// Hand-picked placements (mirrored, flattened, huge, tiny, quarter turns) and then random ones,
// whose rounding shows at once any change in the order the terms are summed.
std::vector<Parts> Placements() {
  std::vector<Parts> placements = {
      {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
      {{10, -3, 0.5f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), {2, 2, 2}},
      {{-1e6f, 1e-6f, 3}, glm::angleAxis(glm::radians(33.0f), glm::normalize(glm::vec3(1, 2, 3))), {-1, 0.25f, 7}},
      {{0.1f, 0.2f, 0.3f}, glm::angleAxis(glm::radians(-170.0f), glm::vec3(1, 0, 0)), {0, 1, 1e-30f}},
      {{3e30f, 0, -3e30f}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)), {1e20f, -1e-20f, 1}},
  };
  random::Stream draws(20, "placements");
  const auto spread = [&] { return draws.Range(-50.0f, 50.0f); };
  for (int i = 0; i < 200; ++i) {
    // Braces, not parentheses: their draws are made left to right whatever the compiler.
    const glm::quat rotation = glm::normalize(glm::quat{spread(), spread(), spread(), spread()});
    const glm::vec3 position{spread(), spread(), spread()};
    placements.push_back({position, rotation, glm::vec3{spread(), spread(), spread()} * 0.1f});
  }
  return placements;
}

// Equal as floats: an exact zero may differ in sign, which no comparison or sum can see.
void ExpectSame(const glm::mat4& actual, const glm::mat4& expected, size_t index) {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(actual[column][row], expected[column][row]) << "placement " << index << " [" << column << "][" << row << "]";
    }
  }
}

TEST(PlacementMatrixTest, BuildsAndComposesExactlyAsTheFullProducts) {
  const std::vector<Parts> placements = Placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    const glm::mat4 full = FullProduct(placements[i]);
    ExpectSame(PlacementMatrix(placements[i].position, placements[i].rotation, placements[i].scale), full, i);

    const Parts& parent = placements[(i * 7 + 3) % placements.size()];
    const glm::mat4 above = FullProduct(parent);
    ExpectSame(ComposePlacements(above, full), above * full, i);
  }
}

}  // namespace
}  // namespace engine
