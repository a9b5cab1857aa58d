/*
 * Lays out short texts with two fonts, the bundled ones baked into an atlas and the built-in block
 * font, and checks where the glyph quads fall and whether the atlas has pixels under them. Fonts
 * supplies both, ExtentOf measures a layout's bounding box and Ink counts a quad's filled pixels.
 * The limits are loose because the same checks must hold for both fonts.
 */
#include "platform/window/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/data/content.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

// Starts inside out so that the first quad sets both corners; a layout without quads leaves min
// above max.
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

// Scales the quad's texture coordinates, fractions of the atlas, to pixels and counts those above
// 128. The atlas is read row by row with one value a pixel.
int Ink(const TextLayout& font, const GlyphQuad& quad) {
  int ink = 0;
  for (int y = static_cast<int>(quad.uvMin.y * font.AtlasHeight()); y < quad.uvMax.y * font.AtlasHeight(); ++y) {
    for (int x = static_cast<int>(quad.uvMin.x * font.AtlasWidth()); x < quad.uvMax.x * font.AtlasWidth(); ++x) {
      ink += font.AtlasPixels()[static_cast<size_t>(y * font.AtlasWidth() + x)] > 128;
    }
  }
  return ink;
}

// The shipped fonts baked with the shipped texts' characters, and the block font.
std::vector<TextLayout> Fonts() {
  const ContentFiles files(testing::RepositoryContent());
  const GlyphSources sources;
  std::vector<TextLayout> fonts;
  if (auto font = TextLayout::FromFonts(AssignGlyphs(files, sources, GlyphsInUse(files, sources), "test").fonts)) {
    fonts.push_back(std::move(*font));
  }
  // If baking fails the block font becomes the first entry, so a test that picks a font by index
  // must check the count first.
  EXPECT_EQ(fonts.size(), 1u) << "the bundled fonts do not bake";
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

    // Two lines must be taller than 1.5, while a single line stays within 0.6 of the node on
    // either side. The pair still has to be centred, to within 0.35.
    const Extent two = ExtentOf(font.Layout("x2\nx2", LabelAlignment::Center));
    EXPECT_GT(two.max.y - two.min.y, 1.5f) << "the second line goes below the first";
    EXPECT_NEAR(two.max.y, -two.min.y, 0.35f);
  }
}

TEST(TextLayout, EveryVisibleCharacterGetsAGlyphWithInkInTheAtlas) {
  testing::TestWorld world;  // captures the log
  const std::vector<TextLayout> fonts = Fonts();
  ASSERT_EQ(fonts.size(), 2u);
  // Latin from the first font, kana and kanji from the CJK one.
  const TextLayout& baked = fonts[0];
  const std::vector<GlyphQuad> quads = baked.Layout("A b\xC3\xA9 \xE3\x83\xAC\xE3\x83\x99\xE3\x83\xAB\xE5\x85\xB3", LabelAlignment::Left);
  // Nine characters, two of them spaces: A, b, the accented e, three kana and one kanji leave
  // seven quads.
  ASSERT_EQ(quads.size(), 7u) << "spaces advance but draw nothing";
  for (const GlyphQuad& quad : quads) EXPECT_GT(Ink(baked, quad), 10);
  EXPECT_TRUE(baked.Has(U'\u5173'));
  EXPECT_FALSE(baked.Has(U'\u4E99')) << "a character no text uses is not baked";
}

TEST(TextLayout, ACharacterWithoutAGlyphIsABoxReportedOnce) {
  testing::TestWorld world;
  for (const TextLayout& font : Fonts()) {
    // A private-use character and a stray continuation byte.
    for (const char* text : {"\xEE\x80\x81", "\x80"}) {
      const std::vector<GlyphQuad> quads = font.Layout(text, LabelAlignment::Left);
      ASSERT_EQ(quads.size(), 1u);
      EXPECT_GT(Ink(font, quads[0]), 10) << "a box, not nothing";
    }
  }
  // Both fonts laid out U+E001, yet the log may name it once in total, so the report is not
  // repeated for each font.
  int reports = 0;
  for (const LogLine& line : world.Logs().Lines()) reports += line.text.find("U+E001") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// An empty font list gives no layout at all, not one with an empty atlas.
TEST(TextLayout, BakesNothingWithoutFonts) { EXPECT_FALSE(TextLayout::FromFonts({})); }

}  // namespace
}  // namespace engine
