#include "platform/window/letterbox.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct LetterboxCase {
  int width;
  int height;
  Viewport expected;
};

TEST(Letterbox, KeepsTheReferenceShapeCentredInAnyDrawable) {
  const LetterboxCase cases[] = {
      {416, 896, {0, 0, 416, 896}},       // the default window: no bars
      {1248, 2688, {0, 0, 1248, 2688}},   // the reference itself, as on a high-DPI screen
      {832, 896, {208, 0, 416, 896}},     // too wide: bars left and right
      {416, 1000, {0, 52, 416, 896}},     // too tall: bars above and below
      {1280, 1024, {402, 0, 475, 1024}},  // a landscape desktop
  };
  for (const LetterboxCase& c : cases) {
    const Viewport v = Letterbox(c.width, c.height);
    EXPECT_EQ(v.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(v.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(v.height, c.expected.height) << c.width << "x" << c.height;
  }
  const Viewport minimised = Letterbox(0, 0);
  EXPECT_EQ(minimised.width, 0);
}

TEST(Letterbox, MapsWindowPointsToReferencePixelsFromTheBottomLeft) {
  // 832 x 896: the game sits in x 208..624, at a third of the reference scale.
  const Viewport v = Letterbox(832, 896);
  const glm::vec2 topLeft = ToReference(v, 896, {208.0f, 0.0f});
  EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
  EXPECT_FLOAT_EQ(topLeft.y, static_cast<float>(kReferenceHeight));
  const glm::vec2 middle = ToReference(v, 896, {416.0f, 448.0f});
  EXPECT_FLOAT_EQ(middle.x, kReferenceWidth / 2.0f);
  EXPECT_FLOAT_EQ(middle.y, kReferenceHeight / 2.0f);
  EXPECT_LT(ToReference(v, 896, {100.0f, 448.0f}).x, 0.0f) << "a point on the left bar is off the screen";
}

}  // namespace
}  // namespace engine
