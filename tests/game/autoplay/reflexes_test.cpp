/*
 * Runs a Reflexes hand over simulated frames and checks when and how closely it acts on what a
 * planner chose. Follow feeds it a single turn, from heading 0 to heading 1, and returns the
 * choice acted on in each frame. The tests hold that list against the script, the skill's profile
 * or the list of another seed.
 */
#include "game/autoplay/reflexes.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace Orvane::autoplay {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The heading is in radians from the stick's y axis, so 0 gives (0, 1) and 1 about (0.84, 0.54).
// The stick has unit length, which the wobble test relies on.
SteeringChoice Heading(float heading) { return SteeringChoice{true, glm::vec2(std::sin(heading), std::cos(heading)), heading}; }

// The hand's choices frame by frame while the planner turns from straight ahead to the right at `turnAt`.
std::vector<SteeringChoice> Follow(Skill skill, uint64_t seed, double turnAt, int frames) {
  Reflexes hand(skill, engine::random::Stream(seed, "autoplay.skill"));
  hand.StartAttempt();
  std::vector<SteeringChoice> acted;
  for (int frame = 0; frame < frames; ++frame) {
    // Multiplied out, not summed, so a test that computes frame * kFrame gets the identical time
    // and agrees on which frame the turn falls.
    const double now = frame * kFrame;
    acted.push_back(hand.Act(Heading(now < turnAt ? 0.0f : 1.0f), now));
  }
  return acted;
}

TEST(Reflexes, TheExactPlayerActsAtOnceOnWhatItSees) {
  const std::vector<SteeringChoice> acted = Follow(Skill::Exact, 1, 0.5, 60);
  for (size_t frame = 0; frame < acted.size(); ++frame) {
    EXPECT_TRUE(acted[frame].hold);
    EXPECT_EQ(acted[frame].heading, frame * kFrame < 0.5 ? 0.0f : 1.0f) << frame;
  }
}

TEST(Reflexes, APlayerWithASkillReactsWithinItsRangeAndWobblesWithinItsBound) {
  for (const Skill skill : {Skill::Skilled, Skill::Average, Skill::New}) {
    const SkillProfile profile = ProfileOf(skill);
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(SkillName(skill)) + " seed " + std::to_string(seed));
      // 150 frames are 2.5 seconds, which leaves 1.5 after the turn for the slowest reaction to
      // show.
      const std::vector<SteeringChoice> acted = Follow(skill, seed, 1.0, 150);
      EXPECT_FALSE(acted.front().hold) << "nothing is done before the first reaction";
      double turnedAt = -1.0;
      for (size_t frame = 0; frame < acted.size(); ++frame) {
        if (!acted[frame].hold) continue;
        EXPECT_NEAR(glm::length(acted[frame].stick), 1.0f, 1e-5f) << "a wobble turns the finger, it does not shorten it";
        // Halfway between the two scripted headings, so this sorts frames correctly only while the
        // wobble stays under half a radian.
        const float meant = acted[frame].heading > 0.5f ? 1.0f : 0.0f;
        EXPECT_LE(std::abs(acted[frame].heading - meant), profile.wobbleRadians + 1e-6f);
        if (meant == 1.0f && turnedAt < 0.0) turnedAt = frame * kFrame;
      }
      // A hand that never turned leaves turnedAt at -1, giving -2 here, which fails this check.
      // The frame of slack covers reactions seen only at frame times.
      EXPECT_GE(turnedAt - 1.0, profile.reactionMinSeconds - kFrame);
      EXPECT_LE(turnedAt - 1.0, profile.reactionMaxSeconds + kFrame);
    }
  }
}

TEST(Reflexes, OneSeedPlaysTheSameHand) {
  const std::vector<SteeringChoice> first = Follow(Skill::New, 7, 0.8, 120);
  const std::vector<SteeringChoice> again = Follow(Skill::New, 7, 0.8, 120);
  const std::vector<SteeringChoice> other = Follow(Skill::New, 8, 0.8, 120);
  bool differs = false;
  for (size_t frame = 0; frame < first.size(); ++frame) {
    EXPECT_EQ(first[frame].heading, again[frame].heading) << frame;
    differs = differs || first[frame].heading != other[frame].heading;
  }
  EXPECT_TRUE(differs) << "another seed, another hand";
}

TEST(Reflexes, SkillsAreNamedBothWays) {
  for (const Skill skill : {Skill::Exact, Skill::Skilled, Skill::Average, Skill::New}) {
    EXPECT_EQ(SkillNamed(SkillName(skill)), skill);
  }
  EXPECT_FALSE(SkillNamed("expert"));
}

}  // namespace
}  // namespace Orvane::autoplay
