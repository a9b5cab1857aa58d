// Prints, one "U+XXXX" a line, the characters the text atlases bake from a content folder: the
// same list the game computes at start-up, so the fonts' subsets cannot drift from it.
//   orvane-glyphs-in-use CONTENT_ROOT
#include <cstdio>

#include "platform/data/content.h"
#include "platform/window/glyph_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-glyphs-in-use CONTENT_ROOT\n");
    return 2;
  }
  const engine::ContentFiles files(argv[1]);
  for (const char32_t c : engine::GlyphsInUse(files, engine::GlyphSources{})) {
    std::printf("U+%04X\n", static_cast<unsigned>(c));
  }
  return 0;
}
