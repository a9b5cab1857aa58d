// The forecast against the game itself: the first map's moving obstacles, forecast half a second
// ahead, then played for that half second.

#include "game/autoplay/obstacle_forecast.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/motion/animator.h"
#include "platform/physics/collider.h"
#include "services/core/a_data_manager.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using ObstacleForecastTest = GameSceneTest;

TEST_F(ObstacleForecastTest, PredictsWhereTheAnimatedCollidersOfAMapWillBe) {
  ADataManager::SetInt(DataManager::LEVEL, 2);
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
  ASSERT_GE(watched.size(), 2u) << "the second map's saw and hammer move";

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

// A forecast may leave the steps nobody can reach by then at a box that holds the collider over
// the whole forecast: every exact box of a whole swing, spin or slide must lie inside it, for
// each moving obstacle of the game, placed turned and stretched as maps place them.
TEST_F(ObstacleForecastTest, TheBoxForStepsNotPlacedHoldsEveryPlaceTheObstacleGoes) {
  StartGame();
  engine::SceneObject& stand = world.GetScene().CreateObject("Stand");
  stand.Transform().SetLocalPosition({3.0f, 0.5f, 40.0f});
  stand.Transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
  stand.Transform().SetLocalScale({1.2f, 0.8f, 1.5f});
  for (const char* name : {"Hammer", "RotatingBar", "Saw", "EndSaw", "Crusher", "SlidingWall", "Trapdoor", "Crate",
                           "BreakableWall"}) {
    const auto source = world.GetResources().Load<engine::Template>(std::string("Templates/Level/") + name);
    ASSERT_TRUE(source) << name;
    engine::Instantiate(world.GetScene(), *source, &stand);
  }
  world.RunFrames(1);

  int bounded = 0;
  for (const engine::Collider* collider : stand.GetComponentsInChildren<engine::Collider>()) {
    autoplay::ObstacleForecast forecast(*collider);
    std::optional<autoplay::WorldBox> anywhere;
    std::vector<autoplay::WorldBox> boxes;
    // Three seconds in steps of a thirtieth: past a whole cycle of every shipped clip.
    forecast.Boxes(1.0f / 30.0f, 90, boxes, [&](const autoplay::WorldBox& box) {
      anywhere = box;
      return 0;
    });
    if (!anywhere) continue;
    ++bounded;
    for (const autoplay::WorldBox& box : boxes) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(box.min[axis], anywhere->min[axis]) << collider->Object().Name() << " axis " << axis;
        EXPECT_LE(box.max[axis], anywhere->max[axis]) << collider->Object().Name() << " axis " << axis;
      }
    }
  }
  EXPECT_GE(bounded, 5) << "the moving obstacles are bounded";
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
