#pragma once
// World-text glyphs: a font baked once into a coverage atlas, and the quads that lay a label
// out. A TrueType font gives smooth letters; without one the built-in block font stands in,
// so labels stay readable when the font file is missing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/world_text.h"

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
  // Printable ASCII; anything else shows as '?'.
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 95;

  // Nothing when the bytes are not a font that bakes.
  static std::optional<TextLayout> FromTrueType(const std::string& fontBytes);
  static TextLayout BuiltIn();

  int AtlasWidth() const { return width_; }
  int AtlasHeight() const { return height_; }
  // One byte of coverage per pixel, rows from the top.
  const std::vector<uint8_t>& AtlasPixels() const { return pixels_; }

  // Lines split at '\n'. Aligned horizontally about x = 0 as asked; the block of lines is
  // centred vertically about y = 0.
  std::vector<GlyphQuad> Layout(std::string_view text, LabelAlignment alignment) const;

 private:
  struct Glyph {
    glm::vec2 offset{0.0f};  // of the top left from the pen on the line's top, in lines, y down
    glm::vec2 size{0.0f};    // in lines
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    float advance = 0.0f;    // in lines
  };

  const Glyph& GlyphFor(unsigned char c) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Glyph> glyphs_;
};

}  // namespace engine
