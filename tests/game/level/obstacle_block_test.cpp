// An obstacle block measured on its own, built against the level and the folders below it.

#include "game/level/obstacle_block.h"

#include <gtest/gtest.h>

#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {
namespace {

TEST(ObstacleBlockTest, MeasuresItsLengthAndMovesItsGeometryToStartAtZero) {
  GameCoreWorld world{{}, RegisterLevelAndBelow};
  // A is 2 long around 3 and covers z 2 to 4; B is a unit cube around 9.5 and covers 9 to 10, so
  // the block runs from 2 to 10.
  engine::SceneObject& block = world.Spawn(R"({"name": "Block", "components": [{"type": "ObstacleBlock"}], "children": [
      {"name": "A", "position": [0, 0, 3], "scale": [1, 1, 2], "components": [{"type": "MeshRenderer", "_mesh": "Cube"}]},
      {"name": "B", "position": [0, 0, 9.5], "components": [{"type": "MeshRenderer", "_mesh": "Cube"}]}]})");
  auto& obstacles = Live(block.GetComponent<ObstacleBlock>());

  obstacles.SetUp();

  EXPECT_FLOAT_EQ(obstacles.Lenght(), 8.0f);
  EXPECT_TRUE(world.Logs().Contains("Bounding Box Min Z: 2"));
  EXPECT_TRUE(world.Logs().Contains("Bounding Box Max Z: 10"));
  // Everything moves back by the old minimum: 3 - 2 = 1.
  EXPECT_FLOAT_EQ(Live(block.FindChild("A")).Transform().Position().z, 1.0f);
  // Starts at a wrong value, so 0 can only come from the call.
  float minZ = -1.0f;
  obstacles.CalculateLenght(minZ);
  EXPECT_FLOAT_EQ(minZ, 0.0f);
}

}  // namespace
}  // namespace Orvane::testing
