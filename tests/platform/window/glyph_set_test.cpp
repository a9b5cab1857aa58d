/*
 * These tests pin down how the characters found in content text become a sorted glyph list, and
 * how those glyphs are shared out among fonts. GlyphsInUse gathers the characters from the chosen
 * text folders, and AssignGlyphs gives each one to a font, reports it missing or, in deferred
 * mode, holds it back. ShowsAny then tells whether a text needs one of the held-back characters.
 * Each test writes its own files under the fixture's content root, so the results depend only on
 * what it put there.
 */
#include "platform/window/glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/data/content.h"
#include "tests/support/content_test.h"

namespace engine {
namespace {

class GlyphSetTest : public testing::ContentTest {
 protected:
  // The binary search needs ascending glyphs, which is why the test checks the order before it
  // calls this.
  bool Uses(const std::vector<char32_t>& glyphs, char32_t c) {
    return std::binary_search(glyphs.begin(), glyphs.end(), c);
  }
  const ContentFiles& Files() { return GetResources().Files(); }
  // Call once per test: copy_file throws when the destination already exists.
  void CopyShippedFonts() {
    for (const char* font : {"DejaVuSans", "DroidSansFallbackFull"}) {
      std::filesystem::create_directories(contentRoot / "Fonts");
      std::filesystem::copy_file(testing::RepositoryContent() / "Fonts" / (std::string(font) + ".ttf"),
                                 contentRoot / "Fonts" / (std::string(font) + ".ttf"));
    }
  }
};

TEST_F(GlyphSetTest, TakesAsciiAndTheCharactersOfTheTextFoldersOnly) {
  Write("I18n/JA", "{\"Play\": \"\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\"}");
  Write("Templates/Menus/Deep/Menu", "{\"_text\": \"\xC3\xA9t\xC3\xA9\"}");
  Write("Maps/Map0", "{\"_text\": \"\xE4\xB8\x80\"}");
  GlyphSources sources;
  sources.textFolders = {"I18n", "Templates"};
  const std::vector<char32_t> glyphs = GlyphsInUse(Files(), sources);
  EXPECT_TRUE(std::is_sorted(glyphs.begin(), glyphs.end()));
  for (const char32_t c : {U' ', U'~', U'\u30D7', U'\u30EC', U'\u30A4', U'\u00E9'}) EXPECT_TRUE(Uses(glyphs, c)) << static_cast<unsigned>(c);
  EXPECT_FALSE(Uses(glyphs, U'\u4E00')) << "a folder that is not a text folder";
  // Space to tilde is 95 characters; the other four are three katakana and é, which occurs twice
  // in the menu text but counts once.
  EXPECT_EQ(glyphs.size(), 95u + 4u);
}

TEST_F(GlyphSetTest, DecodesUtf8AndMarksMalformedBytes) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xE5\x85\xB3", U"\u5173"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\x80z", U"\uFFFDz"},           // a stray continuation byte
      {"\xE5\x85", U"\uFFFD\uFFFD"},   // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},   // an overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) {
    const std::string_view text(c.bytes);
    std::u32string decoded;
    // NextCodePoint moves `at` forward itself, so it must consume at least one byte even on
    // malformed input or this loop would never end.
    for (size_t at = 0; at < text.size();) decoded += NextCodePoint(text, at);
    EXPECT_EQ(decoded, c.expected) << c.bytes;
  }
}

TEST_F(GlyphSetTest, EachCharacterGoesToTheFirstFontThatHasIt) {
  CopyShippedFonts();
  Write("Fonts/Broken", "not a font", ".ttf");
  GlyphSources sources;
  sources.fonts = {"Fonts/Missing", "Fonts/Broken", "Fonts/DejaVuSans", "Fonts/DroidSansFallbackFull"};
  // DejaVuSans takes A and é, the fallback takes U+5173, and U+E001 is in neither, so it ends up
  // missing.
  const FontAssignment assignment = AssignGlyphs(Files(), sources, {U'A', U'\u00E9', U'\u5173', U'\uE001'}, "test");
  ASSERT_EQ(assignment.fonts.size(), 2u);
  EXPECT_EQ(assignment.fonts[0].path, "Fonts/DejaVuSans");
  EXPECT_EQ(assignment.fonts[0].glyphs, (std::vector<char32_t>{U'A', U'\u00E9'}));
  EXPECT_EQ(assignment.fonts[1].glyphs, std::vector<char32_t>{U'\u5173'});
  EXPECT_EQ(assignment.missing, std::vector<char32_t>{U'\uE001'});
  int warnings = 0;
  for (const LogLine& line : world.Logs().Lines()) {
    // The comparison adds 0 or 1, so a line naming both fonts would still count once.
    warnings += line.level == LogLevel::Warning && (line.text.find("Fonts/Missing") != std::string::npos ||
                                                    line.text.find("Fonts/Broken") != std::string::npos);
  }
  EXPECT_EQ(warnings, 2);
}

TEST_F(GlyphSetTest, DeferredFallbacksAreLeftUnreadUntilATextShowsTheirCharacters) {
  CopyShippedFonts();
  GlyphSources sources;
  // A first font that is missing passes the first place on to the next one that loads.
  sources.fonts = {"Fonts/Missing", "Fonts/DejaVuSans", "Fonts/DroidSansFallbackFull"};
  const FontAssignment assignment =
      AssignGlyphs(Files(), sources, {U'A', U'\u00E9', U'\u5173', U'\uE001'}, "test", FallbackFonts::Deferred);
  ASSERT_EQ(assignment.fonts.size(), 1u);
  EXPECT_EQ(assignment.fonts[0].path, "Fonts/DejaVuSans");
  // U+E001 waits here beside U+5173, because only reading the fallback can show which of them it
  // has.
  EXPECT_EQ(assignment.deferred, (std::vector<char32_t>{U'\u5173', U'\uE001'}));
  EXPECT_TRUE(assignment.missing.empty()) << "nothing is known missing before the fallbacks are read";

  EXPECT_TRUE(ShowsAny("Level \xE5\x85\xB3", assignment.deferred));
  EXPECT_FALSE(ShowsAny("Level \xC3\xA9", assignment.deferred));
  // The two bytes begin U+5173 but decode to two U+FFFD, which are not in the deferred list.
  EXPECT_FALSE(ShowsAny("\xE5\x85", assignment.deferred)) << "a cut character is not one of them";
}

}  // namespace
}  // namespace engine
