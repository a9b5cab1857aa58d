// The forecast against the game itself: the first map's moving obstacles, forecast half a second
// ahead, then played for that half second.

#include "game/autoplay/obstacle_forecast.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/motion/animator.h"
#include "platform/physics/collider.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using ObstacleForecastTest = GameSceneTest;

TEST_F(ObstacleForecastTest, PredictsWhereTheAnimatedCollidersOfAMapWillBe) {
  StartGame();
  constexpr int kFrames = 30;
  const float step = static_cast<float>(engine::testing::TestWorld::kFrameSeconds);
  struct Watched {
    const engine::Collider* collider;
    std::string name;
    std::vector<autoplay::WorldBox> boxes;
    autoplay::WorldBox before;
  };
  std::vector<Watched> watched;
  for (const engine::Collider* collider : Live(game().map.Get()).Object().GetComponentsInChildren<engine::Collider>()) {
    autoplay::ObstacleForecast forecast(*collider);
    std::vector<autoplay::WorldBox> boxes = forecast.Boxes(step, kFrames);
    if (!boxes.empty()) watched.push_back({collider, collider->Object().Name(), std::move(boxes), autoplay::BoxNow(*collider)});
  }
  ASSERT_GE(watched.size(), 2u) << "the first map's saws move";

  world.RunFrames(kFrames);

  int moved = 0;
  for (const Watched& w : watched) {
    const autoplay::WorldBox now = autoplay::BoxNow(*w.collider);
    const autoplay::WorldBox& predicted = w.boxes.back();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(predicted.min[axis], now.min[axis], 0.05f) << w.name << " axis " << axis;
      EXPECT_NEAR(predicted.max[axis], now.max[axis], 0.05f) << w.name << " axis " << axis;
    }
    if (std::abs(now.min.x - w.before.min.x) > 0.5f) ++moved;
  }
  EXPECT_GT(moved, 0) << "the comparison means something only if something moved";
}

TEST_F(ObstacleForecastTest, LeavesStillCollidersOut) {
  StartGame();
  const engine::SceneObject* ground = game().map.Get() ? Live(game().map.Get()).ground.Get() : nullptr;
  const engine::Collider* collider = Live(ground).GetComponent<engine::Collider>();
  autoplay::ObstacleForecast forecast(Live(collider));
  EXPECT_TRUE(forecast.Boxes(0.1f, 5).empty());
}

}  // namespace
}  // namespace Orvane::testing
