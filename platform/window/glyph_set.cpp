/*
 * Finds the characters the content's texts use and shares them out among the fonts. A scan decodes
 * the files into a sorted list without duplicates; AssignGlyphs then passes the list through the
 * fonts, each taking what it can draw and leaving the rest to the next. Splitting keeps the order,
 * so the deferred list stays sorted, as the binary search in ShowsAny requires.
 */
#include "platform/window/glyph_set.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <stb_truetype.h>

#include "platform/app/off_thread.h"
#include "platform/data/content.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

void CollectFolder(const ContentFiles& files, const std::string& folder, std::set<char32_t>& found, int depth) {
  // Content folders are a few levels deep; the bound only guards against a link loop.
  if (depth > 8) return;
  for (const std::string& path : files.List(folder, ".json")) {
    const auto text = files.Read(path, ".json");
    if (!text) continue;
    // The file is scanned raw, not parsed as JSON, so characters in keys count too.
    for (size_t at = 0; at < text->size();) {
      const char32_t c = NextCodePoint(*text, at);
      // GlyphsInUse adds printable ASCII itself, and control characters such as line breaks need
      // no glyph.
      if (c >= 0x80 && c != kMissingGlyph) found.insert(c);
    }
  }
  for (const std::string& sub : files.Folders(folder)) CollectFolder(files, sub, found, depth + 1);
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

// Needs `at` below the text's size. The lead byte gives the length and top bits, each later byte
// six more: E2 82 AC starts with c = 2, then 0x82, then 0x20AC, the euro sign.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    ++at;
    return kMissingGlyph;
  }
  // A sequence cut off by the end of the text is caught before its bytes are read.
  if (at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return kMissingGlyph;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kMissingGlyph;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length: C1 81 decodes to 0x41, below the 0x80 that two bytes must reach. Only C1 is
  // skipped, so 81 gives a second box.
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kMissingGlyph;
  }
  at += static_cast<size_t>(length);
  return c;
}

std::vector<char32_t> GlyphsInUse(const ContentFiles& files, const GlyphSources& sources) {
  std::set<char32_t> found;
  for (char32_t c = 0x20; c < 0x7F; ++c) found.insert(c);
  for (const std::string& folder : sources.textFolders) CollectFolder(files, folder, found, 0);
  return {found.begin(), found.end()};
}

GlyphScan StartGlyphScan(const ContentFiles& files, const GlyphSources& sources) {
  // The lambda captures copies, so the thread does not use the caller's references.
  return std::async(OffThread(), [files, sources] { return GlyphsInUse(files, sources); }).share();
}

FontAssignment AssignGlyphs(const ContentFiles& files, const GlyphSources& sources,
                            const std::vector<char32_t>& glyphs, std::string_view who, FallbackFonts fallbacks) {
  FontAssignment assignment;
  std::vector<char32_t> left = glyphs;
  for (const std::string& path : sources.fonts) {
    // Tested before the read, so later fonts stay unopened. A font that drew nothing does not
    // count, and the next one is still read.
    if (fallbacks == FallbackFonts::Deferred && !assignment.fonts.empty()) {
      assignment.deferred = std::move(left);
      return assignment;
    }
    auto bytes = files.Read(path, ".ttf");
    if (!bytes) {
      log::Warning(std::string(who) + ": no font at " + path + ".ttf; its characters come from the next font");
      continue;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    stbtt_fontinfo info;
    // stb_truetype is told no length, so the size is tested first.
    if (bytes->size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 || !stbtt_InitFont(&info, data, 0)) {
      log::Warning(std::string(who) + ": " + path + ".ttf is not a usable TrueType font; skipped");
      continue;
    }
    FontGlyphs font;
    std::vector<char32_t> rest;
    // Glyph index 0 means the font lacks the character.
    for (const char32_t c : left) {
      (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0 ? font.glyphs : rest).push_back(c);
    }
    left = std::move(rest);
    if (font.glyphs.empty()) continue;
    font.path = path;
    // `info` points into these bytes, so they move only after the last lookup.
    font.bytes = std::move(*bytes);
    assignment.fonts.push_back(std::move(font));
  }
  assignment.missing = std::move(left);
  return assignment;
}

bool ShowsAny(std::string_view text, const std::vector<char32_t>& deferred) {
  if (deferred.empty()) return false;
  for (size_t at = 0; at < text.size();) {
    if (std::binary_search(deferred.begin(), deferred.end(), NextCodePoint(text, at))) return true;
  }
  return false;
}

void ReportMissingGlyph(char32_t c, std::string_view who) {
  static std::set<char32_t> reported;
  // One set serves all callers: a character reported for one drawer is not logged again for
  // another.
  if (!reported.insert(c).second) return;
  log::Warning(std::string(who) + ": no font has the character " + CodePointName(c) + "; it is drawn as a box");
}

}  // namespace engine
