#pragma once
// World-text glyphs: the characters in use baked once into a coverage atlas, and the quads
// that lay a label out. TrueType fonts give smooth letters; without one the built-in block
// font stands in (ASCII only), so labels stay readable when the font files are missing. A
// character the atlas lacks shows as a box.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/world_text.h"
#include "platform/window/glyph_set.h"

namespace engine {

// A glyph's place in the label, in lines (one line is 1 high), y up, and its atlas corners.
struct GlyphQuad {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};  // the atlas corner of the glyph's top left (atlas rows run down)
  glm::vec2 uvMax{0.0f};  // of its bottom right
};

class TextLayout {
 public:
  // Each font's characters, the first font setting the baseline; nothing when none bakes.
  static std::optional<TextLayout> FromFonts(const std::vector<FontGlyphs>& fonts);
  // Printable ASCII in blocks.
  static TextLayout BuiltIn();

  int AtlasWidth() const { return width_; }
  int AtlasHeight() const { return height_; }
  // One byte of coverage per pixel, rows from the top; empty after ReleaseAtlasPixels.
  const std::vector<uint8_t>& AtlasPixels() const { return pixels_; }
  // Once the atlas is on the GPU the layout needs only the glyph metrics.
  void ReleaseAtlasPixels() { std::vector<uint8_t>().swap(pixels_); }
  bool Has(char32_t c) const { return glyphs_.contains(c); }

  // Lines split at '\n'. Aligned horizontally about x = 0 as asked; the block of lines is
  // centred vertically about y = 0. A character without a glyph is a box, reported once.
  std::vector<GlyphQuad> Layout(std::string_view text, LabelAlignment alignment) const;

 private:
  struct Glyph {
    glm::vec2 offset{0.0f};  // of the top left from the pen on the line's top, in lines, y down
    glm::vec2 size{0.0f};    // in lines
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    float advance = 0.0f;    // in lines
  };

  const Glyph& GlyphFor(char32_t c) const;
  // Draws the box into a free `cell` x `cell` square at the atlas corner (x, y).
  void AddBox(int x, int y, int cell);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph box_;
};

}  // namespace engine
