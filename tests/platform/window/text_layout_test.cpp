#include "platform/window/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/test_world.h"

namespace engine {
namespace {

struct Extent {
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
};

Extent ExtentOf(const std::vector<GlyphQuad>& quads) {
  Extent extent;
  for (const GlyphQuad& quad : quads) {
    extent.min = glm::min(extent.min, quad.min);
    extent.max = glm::max(extent.max, quad.max);
  }
  return extent;
}

std::vector<TextLayout> Fonts() {
  std::ifstream file(testing::RepositoryContent() / "Fonts/DejaVuSans.ttf", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::vector<TextLayout> fonts;
  if (auto font = TextLayout::FromTrueType(bytes.str())) fonts.push_back(std::move(*font));
  EXPECT_EQ(fonts.size(), 1u) << "the bundled font does not bake";
  fonts.push_back(TextLayout::BuiltIn());
  return fonts;
}

TEST(TextLayout, AlignsAboutTheNodeAndCentresTheLinesVertically) {
  for (const TextLayout& font : Fonts()) {
    const Extent centre = ExtentOf(font.Layout("SPEED +5", LabelAlignment::Center));
    EXPECT_NEAR(centre.min.x, -centre.max.x, 0.1f);
    EXPECT_GT(centre.max.x - centre.min.x, 2.0f) << "eight letters are several lines wide";
    EXPECT_GT(centre.min.y, -0.6f);
    EXPECT_LT(centre.max.y, 0.6f);
    EXPECT_GE(ExtentOf(font.Layout("left", LabelAlignment::Left)).min.x, -0.05f);
    EXPECT_LE(ExtentOf(font.Layout("right", LabelAlignment::Right)).max.x, 0.05f);

    const Extent two = ExtentOf(font.Layout("x2\nx2", LabelAlignment::Center));
    EXPECT_GT(two.max.y - two.min.y, 1.5f) << "the second line goes below the first";
    EXPECT_NEAR(two.max.y, -two.min.y, 0.35f);
  }
}

TEST(TextLayout, EveryVisibleCharacterGetsAGlyphWithInkInTheAtlas) {
  for (const TextLayout& font : Fonts()) {
    // A space advances but draws nothing; a character outside ASCII still shows (as '?').
    const std::vector<GlyphQuad> quads = font.Layout("A b\xC3\xA9", LabelAlignment::Left);
    ASSERT_EQ(quads.size(), 3u);
    for (const GlyphQuad& quad : quads) {
      int ink = 0;
      for (int y = static_cast<int>(quad.uvMin.y * font.AtlasHeight()); y < quad.uvMax.y * font.AtlasHeight(); ++y) {
        for (int x = static_cast<int>(quad.uvMin.x * font.AtlasWidth()); x < quad.uvMax.x * font.AtlasWidth(); ++x) {
          ink += font.AtlasPixels()[static_cast<size_t>(y * font.AtlasWidth() + x)] > 128;
        }
      }
      EXPECT_GT(ink, 10);
    }
  }
}

TEST(TextLayout, RefusesBytesThatAreNotAFont) {
  EXPECT_FALSE(TextLayout::FromTrueType(""));
  EXPECT_FALSE(TextLayout::FromTrueType(std::string(4096, 'x')));
}

}  // namespace
}  // namespace engine
