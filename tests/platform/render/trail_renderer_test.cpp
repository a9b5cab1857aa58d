/*
 * Checks which points a TrailRenderer keeps behind a moving object. Missile installs a motion
 * stage that moves the object and then ages and extends the trail, so running the world drives
 * both. The tests read the point list, whose front is the oldest point and whose back is the
 * newest.
 */
#include <gtest/gtest.h>

#include "platform/render/render_simulation.h"
#include "platform/render/trail_renderer.h"
#include "tests/platform/render/render_fixture.h"

namespace engine {
namespace {

class TrailRendererTest : public testing::RenderTest {
 protected:
  // A missile flying +Z at 10 units a second, its trail lasting 0.5 s.
  TrailRenderer& Missile() {
    SceneObject& missile = GetScene().CreateObject("Missile");
    auto& trail = missile.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    // Assigning the stage replaces what ran there, so the lambda has to advance the simulation
    // itself. It does so after the move, which puts the newest point exactly at the head.
    world.GetEngine().Driver().Stages().motion = [this, &missile] {
      const float dt = world.GetClock().DeltaTime();
      missile.Transform().Translate({0, 0, 10 * dt});
      RenderSimulation::Advance(GetScene(), dt);
    };
    return trail;
  }
};

TEST_F(TrailRendererTest, DropsPointsOlderThanItsTime) {
  TrailRenderer& trail = Missile();
  world.RunSeconds(2.0, 0.01);
  ASSERT_FALSE(trail.Points().empty());
  for (const TrailPoint& point : trail.Points()) EXPECT_LE(point.age, 0.5f);
  const float head = trail.Transform().Position().z;
  // 10 units a second for 0.5 s is 5 units; one frame covers 0.1, hence the tolerance of 0.15.
  EXPECT_NEAR(head - trail.Points().front().position.z, 5.0f, 0.15f) << "the tail is where it was 0.5 s ago";
  EXPECT_FLOAT_EQ(trail.Points().back().position.z, head);
}

TEST_F(TrailRendererTest, StopsEmittingThenEmptiesAndClears) {
  TrailRenderer& trail = Missile();
  world.RunSeconds(0.6, 0.01);
  const size_t dropped = trail.Points().size();
  trail.SetEmitting(false);
  world.RunSeconds(0.1, 0.01);
  EXPECT_LT(trail.Points().size(), dropped);
  EXPECT_FALSE(trail.Points().empty());
  // Together with the 0.1 s before, this outlasts the 0.5 s life of the last point emitted.
  world.RunSeconds(0.5, 0.01);
  EXPECT_TRUE(trail.Points().empty());

  trail.SetEmitting(true);
  world.RunSeconds(0.1, 0.01);
  trail.Clear();
  EXPECT_TRUE(trail.Points().empty());
}

}  // namespace
}  // namespace engine
