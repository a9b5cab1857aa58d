#include "game/autoplay/steering_planner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace Orvane::autoplay {
namespace {

// A character at the origin of a track 8 wide, running at the base speed; boxes stand on the
// ground and reach above its head.
SteeringView Track() {
  SteeringView view;
  view.position = {0.0f, 1.0f, 0.0f};
  view.radius = 0.5f;
  view.minY = 0.0f;
  view.maxY = 2.0f;
  view.speed = 22.5f;
  view.halfWidth = 4.0f;
  return view;
}

SeenBox Block(float minX, float maxX, float minZ, float maxZ, glm::vec3 velocity = glm::vec3(0.0f)) {
  return SeenBox{{minX, 0.0f, minZ}, {maxX, 3.0f, maxZ}, velocity, {}};
}

enum class Expect { Straight, Left, Right, Wait };

struct Case {
  const char* name;
  std::vector<SeenBox> obstacles;
  std::optional<glm::vec2> door;
  float flyingAt = 0.0f;  // the character's lowest point; 0 on the ground
  Expect expect;
};

class ChooseSteeringCase : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseSteeringCase, PicksAClearWay) {
  const Case& c = GetParam();
  SteeringView view = Track();
  view.obstacles = c.obstacles;
  view.door = c.door;
  view.minY += c.flyingAt;
  view.maxY += c.flyingAt;

  const SteeringChoice choice = ChooseSteering(view);

  switch (c.expect) {
    case Expect::Straight:
      EXPECT_TRUE(choice.hold);
      EXPECT_NEAR(choice.stick.x, 0.0f, 0.1f);
      EXPECT_GT(choice.stick.y, 0.9f);
      break;
    case Expect::Left:
      EXPECT_TRUE(choice.hold);
      EXPECT_LT(choice.stick.x, -0.2f);
      break;
    case Expect::Right:
      EXPECT_TRUE(choice.hold);
      EXPECT_GT(choice.stick.x, 0.2f);
      break;
    case Expect::Wait:
      // Lifting the finger or a creep that stays clear: either way it holds back.
      EXPECT_TRUE(!choice.hold || glm::length(choice.stick) <= 0.25f) << choice.stick.x << ", " << choice.stick.y;
      break;
  }
  if (choice.hold && c.expect != Expect::Wait) {
    EXPECT_NEAR(glm::length(choice.stick), 1.0f, 1e-4f) << "a clear way is taken at full speed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Track, ChooseSteeringCase,
    ::testing::Values(
        Case{"ClearTrack", {}, std::nullopt, 0.0f, Expect::Straight},
        Case{"FarObstacleIsNoConcernYet", {Block(-4.0f, 4.0f, 60.0f, 61.0f)}, std::nullopt, 0.0f, Expect::Straight},
        Case{"GapOnTheRight", {Block(-4.5f, 1.5f, 8.0f, 9.0f)}, std::nullopt, 0.0f, Expect::Right},
        Case{"GapOnTheLeft", {Block(-1.5f, 4.5f, 8.0f, 9.0f)}, std::nullopt, 0.0f, Expect::Left},
        Case{"DoorOnTheLeft", {}, glm::vec2(-3.0f, 10.0f), 0.0f, Expect::Left},
        // The door is wanted, but not through a wall: the gap is on the other side.
        Case{"DoorBehindAWall", {Block(-4.5f, 1.0f, 6.0f, 7.0f)}, glm::vec2(-3.0f, 12.0f), 0.0f, Expect::Right},
        // A bar sweeping across the whole width: no way on is clear, standing still is.
        Case{"WallAcrossTheTrack", {Block(-4.5f, 4.5f, 2.0f, 3.0f)}, std::nullopt, 0.0f, Expect::Wait},
        // A long bar sliding across: the gap it leaves on the right closes before the character
        // gets there, the one it opens on the left too late.
        Case{"BarSlidingAcross", {Block(-8.0f, 2.0f, 2.0f, 3.0f, {6.0f, 0.0f, 0.0f})}, std::nullopt, 0.0f, Expect::Wait},
        // The same bar on its way out leaves the way clear.
        Case{"BarLeaving", {Block(4.5f, 12.5f, 2.0f, 3.0f, {30.0f, 0.0f, 0.0f})}, std::nullopt, 0.0f, Expect::Straight},
        // Flying above a low block: it is no obstacle.
        Case{"FlyingOverALowBlock", {Block(-4.5f, 4.5f, 3.0f, 4.0f)}, std::nullopt, 4.0f, Expect::Straight}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(ChooseSteering, FleesWhenStandingStillIsHitFirst) {
  SteeringView view = Track();
  // A block sliding in from the left along the character's own row; running on is clear.
  view.obstacles = {Block(-6.0f, -2.0f, -1.0f, 1.0f, {12.0f, 0.0f, 0.0f})};
  const SteeringChoice choice = ChooseSteering(view);
  EXPECT_TRUE(choice.hold);
}

// A forecast box that will swing into the straight line just as the character gets there: seen
// as it stands now, with no velocity, it is off to the side and harmless.
TEST(ChooseSteering, TrustsTheForecastOverWhereABoxStandsNow) {
  SteeringView view = Track();
  SeenBox swinging = Block(6.0f, 8.0f, 9.0f, 11.0f);
  view.obstacles = {swinging};
  EXPECT_GT(ChooseSteering(view).stick.y, 0.9f) << "as it stands now";

  const SteeringSettings settings;
  for (int step = 0; step < ForecastSteps(settings); ++step) {
    const float x = step < 9 ? 6.0f : std::max(-1.0f, 6.0f - 1.5f * static_cast<float>(step - 8));
    swinging.future.push_back({{x, 0.0f, 9.0f}, {x + 2.0f, 3.0f, 11.0f}});
  }
  view.obstacles = {swinging};
  const SteeringChoice choice = ChooseSteering(view, settings);
  EXPECT_FALSE(choice.hold && std::abs(choice.stick.x) < 0.1f && choice.stick.y > 0.9f)
      << "straight on at full speed meets the swing";
}

// A barrier across the whole track that only something ahead of the character can clear: the way
// on is a creep up to it, not a stop far short of it nor a run into it.
TEST(ChooseSteering, CreepsUpToABarrierWhenNoWayIsClearAtSpeed) {
  SteeringView view = Track();
  view.obstacles = {Block(-4.5f, 4.5f, 6.0f, 7.0f)};
  const SteeringChoice choice = ChooseSteering(view);
  ASSERT_TRUE(choice.hold);
  EXPECT_LT(glm::length(choice.stick), 0.6f);
  EXPECT_GT(choice.stick.y, 0.0f);
}

// The only way tried, straight on at full speed, passes into a wall on the step before its
// horizon ends, as far ahead as it gets by then: that is a contact, not a clear way, however far
// the wall stands from where the character is now.
TEST(ChooseSteering, SeesAWallAsFarAheadAsTheRunGets) {
  SteeringView view = Track();
  SteeringSettings settings;
  settings.headings = 1;
  settings.paces = {1.0f};
  settings.followOnSeconds = 0.0f;
  const int steps = static_cast<int>(std::lround(settings.horizonSeconds / settings.stepSeconds));
  const float stride = view.speed * settings.stepSeconds;
  const float front = static_cast<float>(steps - 1) * stride - 0.1f + view.radius + settings.margin;
  view.obstacles = {Block(-4.5f, 4.5f, front, front + 2.0f)};
  EXPECT_FALSE(ChooseSteering(view, settings).hold);
  view.obstacles = {Block(-4.5f, 4.5f, front + 0.2f, front + 2.0f)};
  EXPECT_TRUE(ChooseSteering(view, settings).hold) << "a wall met only at the horizon leaves the way clear";
}

TEST(FirstContact, IsTheFirstStepThatOverlaps) {
  SteeringView view = Track();
  view.obstacles = {Block(-1.0f, 1.0f, 2.0f, 3.0f)};
  std::vector<glm::vec3> path;
  for (int i = 1; i <= 10; ++i) path.push_back({0.0f, 1.0f, 0.5f * static_cast<float>(i)});
  // With a reach of 0.5 + 0.25 the front touches z 2 once the centre passes 1.25: the third step.
  EXPECT_FLOAT_EQ(FirstContact(view, path, 0.1f, 1.0f, 0.25f), 0.3f);
  view.obstacles = {Block(2.0f, 3.0f, 2.0f, 3.0f)};
  EXPECT_FLOAT_EQ(FirstContact(view, path, 0.1f, 1.0f, 0.25f), 1.0f);
}

}  // namespace
}  // namespace Orvane::autoplay
