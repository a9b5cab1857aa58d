/*
 * Checks that a scene's digest repeats for unchanged state, ignores tiny float noise and reacts to
 * real changes, and that its printed line has a fixed form.
 */
#include "apps/state_digest.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace Orvane {
namespace {

TEST(StateDigest, ChangesWithAPlacementOrAnActivityButNotWithTheLastBitsOfAFloat) {
  engine::Scene scene;
  engine::SceneObject& track = scene.CreateObject("Track");
  engine::SceneObject& wall = scene.CreateObject("Wall", &track);
  wall.Transform().SetPosition({1.0f, 0.0f, 40.0f});
  const uint64_t placed = StateDigest(scene);
  EXPECT_EQ(StateDigest(scene), placed);

  // Still a different float from 1.0f, about eight representable steps up, so equality here
  // depends on rounding.
  wall.Transform().SetPosition({1.0f + 1e-6f, 0.0f, 40.0f});
  EXPECT_EQ(StateDigest(scene), placed) << "a millionth is below the digest's rounding";
  wall.Transform().SetPosition({1.01f, 0.0f, 40.0f});
  const uint64_t moved = StateDigest(scene);
  EXPECT_NE(moved, placed);
  wall.SetActive(false);
  // Compared with moved, not placed, so only the active flag differs.
  EXPECT_NE(StateDigest(scene), moved);
}

TEST(StateDigest, LineNamesTheFrameAndSixteenHexDigits) {
  // Three digits get thirteen leading zeros; the frame number is unpadded.
  EXPECT_EQ(DigestLine(600, 0xabcULL), "digest frame 600 0000000000000abc");
}

}  // namespace
}  // namespace Orvane
