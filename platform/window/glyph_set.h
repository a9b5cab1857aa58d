#pragma once
// Which characters the text atlases hold, and which font draws each. Baking whole scripts
// would cost tens of megabytes of texture for characters no text uses, so an atlas holds
// printable ASCII (typed text, numbers) and the characters of the packaged texts only. Fonts
// are tried in order: the first that has a character draws it, so the Latin font keeps its
// look and the CJK font fills in what it lacks.

#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentFiles;

// What both text drawers bake from.
struct GlyphSources {
  // TrueType fonts as content paths without ".ttf", tried in order.
  std::vector<std::string> fonts = {"Fonts/DejaVuSans", "Fonts/DroidSansFallbackFull"};
  // Content folders (searched with their subfolders) whose ".json" files hold the texts shown.
  std::vector<std::string> textFolders = {"I18n", "I18nBase", "Templates", "Scenes"};
};

// Shown for a character that no font has, and for malformed UTF-8: a hollow box that the
// atlas draws itself, so it never depends on a font and never reads as '?'.
inline constexpr char32_t kMissingGlyph = 0xFFFD;

// The code point at `at` in UTF-8 `text`; `at` moves past it. Malformed bytes give
// kMissingGlyph and move on by one byte.
char32_t NextCodePoint(std::string_view text, size_t& at);

// Printable ASCII and every other character in the texts of `sources`, sorted, without
// kMissingGlyph.
std::vector<char32_t> GlyphsInUse(const ContentFiles& files, const GlyphSources& sources);

// GlyphsInUse read on a thread of its own, once for every atlas baked from the same texts: the
// scan reads every text file of the content.
using GlyphScan = std::shared_future<std::vector<char32_t>>;
GlyphScan StartGlyphScan(const ContentFiles& files, const GlyphSources& sources);

// A font file that loaded, with the characters it will draw.
struct FontGlyphs {
  std::string path;
  std::string bytes;
  std::vector<char32_t> glyphs;  // sorted
};

struct FontAssignment {
  std::vector<FontGlyphs> fonts;   // only fonts that load and draw at least one character
  std::vector<char32_t> missing;   // characters no font read has
  std::vector<char32_t> deferred;  // characters left to fonts not read yet, sorted
};

// Whether the fonts after the first one that draws anything are read now. Most languages
// never show a character the first font lacks, and the CJK font behind it is megabytes to
// read and most of an atlas to bake, so a drawer defers them until a text needs one.
enum class FallbackFonts { Read, Deferred };

// Gives each of `glyphs` to the first font of `sources` that has it. A font that is missing
// or not a TrueType font is logged once, naming `who`, and skipped.
FontAssignment AssignGlyphs(const ContentFiles& files, const GlyphSources& sources,
                            const std::vector<char32_t>& glyphs, std::string_view who,
                            FallbackFonts fallbacks = FallbackFonts::Read);

// Whether `text` shows a character of `deferred` (sorted).
bool ShowsAny(std::string_view text, const std::vector<char32_t>& deferred);

// Logs, once per run and character, that nothing can draw it; `who` names the drawer.
void ReportMissingGlyph(char32_t c, std::string_view who);

}  // namespace engine
