// The power ring on its own: where its destroyers stand for each level.

#include "game/player/stone_power.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {
namespace {

// A ring at (1, 2, 3) turned 30 degrees about the vertical, destroyers 2 units out, and a sixth
// entry that stands apart, switched on.
constexpr const char* kRing = R"({"name": "Ring", "position": [1, 2, 3], "rotation": [0, 30, 0],
  "components": [{"type": "StonePower", "dist": 2, "_listDestroyer": ["#d0", "#d1", "#d2", "#d3", "#d4", "#d5"]}],
  "children": [{"name": "D0", "id": "d0", "active": false}, {"name": "D1", "id": "d1", "active": false},
               {"name": "D2", "id": "d2", "active": false}, {"name": "D3", "id": "d3", "active": false},
               {"name": "D4", "id": "d4", "active": false}, {"name": "D5", "id": "d5", "position": [0, 5, 0]}]})";

// Returns a reference, so a gtest ASSERT, which needs a void function, cannot guard the index. A
// list that is too short stops the run instead of being read past its end.
engine::SceneObject& Destroyer(const StonePower& power, size_t index) {
  if (index >= power._listDestroyer.size()) std::abort();
  return Live(power._listDestroyer[index].Get());
}

// The step is the full circle shared by the count: 360 / 5 = 72 degrees at level 3.
struct Placement {
  int level;
  int count;
  int stepDegrees;
};

class StonePowerTest : public ::testing::TestWithParam<Placement> {
 protected:
  // The body runs after `world` is built and before a test spawns kRing, which names this type.
  StonePowerTest() { engine::ComponentTypes::Register<StonePower>("StonePower"); }
  GameCoreWorld world{{}, RegisterPlayerAndBelow};
};

TEST_P(StonePowerTest, PlacesLevelPlusTwoDestroyersEvenlyFromTheRingsForwardSide) {
  engine::SceneObject& ring = world.Spawn(kRing);
  StonePower& power = Live(ring.GetComponent<StonePower>());
  // Read before the power is enabled, to show later that the sixth entry has not moved.
  const glm::vec3 sixth = Destroyer(power, 5).Transform().Position();
  const Placement& placement = GetParam();

  power.EnablePower(placement.level);

  for (int i = 0; i < 5; ++i) {
    engine::SceneObject& destroyer = Destroyer(power, static_cast<size_t>(i));
    ASSERT_EQ(destroyer.ActiveSelf(), i < placement.count) << "destroyer " << i;
    // A destroyer that is off has no promised place, so only its switch is checked.
    if (i >= placement.count) continue;
    // The ring's own 30 degrees are part of the angle. At level 1 the second destroyer has yaw 30
    // + 120 = 150 degrees, which puts it at (1 + 2 * 0.5, 2, 3 - 2 * 0.866) = (2, 2, 1.268).
    const float yaw = glm::radians(30.0f + static_cast<float>(placement.stepDegrees * i));
    const glm::vec3 expected = glm::vec3(1, 2, 3) + 2.0f * glm::vec3(std::sin(yaw), 0, std::cos(yaw));
    EXPECT_LT(glm::distance(destroyer.Transform().Position(), expected), 1e-4f) << "destroyer " << i;
  }
  EXPECT_TRUE(Destroyer(power, 5).ActiveSelf()) << "beyond the count, left as it was";
  EXPECT_EQ(Destroyer(power, 5).Transform().Position(), sixth);

  // Disabling covers the whole list, including the sixth entry that enabling left alone.
  power.DisablePower();
  for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(Destroyer(power, i).ActiveSelf());
}

// Even the highest level here fills only five places, so the sixth entry stays beyond the count in
// each case.
INSTANTIATE_TEST_SUITE_P(Levels, StonePowerTest,
                         ::testing::Values(Placement{0, 2, 180}, Placement{1, 3, 120}, Placement{2, 4, 90},
                                           Placement{3, 5, 72}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });

}  // namespace
}  // namespace Orvane::testing
