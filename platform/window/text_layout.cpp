#include "platform/window/text_layout.h"

#include <algorithm>

#include <stb_truetype.h>

// The block font is a header of static functions; this file uses only some of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Pixels per line when baking: large enough that a label filling a tenth of the screen is
// still sharp, small enough for one 512 x 512 atlas.
constexpr int kBakePixels = 48;
constexpr int kAtlasSize = 512;

// The block font's letters sit in cells of 10 x 10 of its units (caps are 7 high, descenders
// reach 9); each unit becomes kBlockScale atlas pixels.
constexpr int kBlockCell = 10;
constexpr int kBlockScale = 4;

}  // namespace

std::optional<TextLayout> TextLayout::FromTrueType(const std::string& fontBytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(fontBytes.data());
  stbtt_fontinfo info;
  if (fontBytes.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 || !stbtt_InitFont(&info, data, 0)) {
    return std::nullopt;
  }
  TextLayout layout;
  layout.width_ = kAtlasSize;
  layout.height_ = kAtlasSize;
  layout.pixels_.assign(static_cast<size_t>(kAtlasSize * kAtlasSize), 0);
  std::vector<stbtt_bakedchar> baked(kCharCount);
  if (stbtt_BakeFontBitmap(data, 0, static_cast<float>(kBakePixels), layout.pixels_.data(), kAtlasSize, kAtlasSize,
                           kFirstChar, kCharCount, baked.data()) <= 0) {
    return std::nullopt;
  }
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakePixels));
  const float baseline = static_cast<float>(ascent) * scale;  // pixels below the line's top
  const float atlas = static_cast<float>(kAtlasSize);
  for (const stbtt_bakedchar& c : baked) {
    Glyph glyph;
    glyph.offset = glm::vec2(c.xoff, baseline + c.yoff) / static_cast<float>(kBakePixels);
    glyph.size = glm::vec2(c.x1 - c.x0, c.y1 - c.y0) / static_cast<float>(kBakePixels);
    glyph.uvMin = glm::vec2(c.x0, c.y0) / atlas;
    glyph.uvMax = glm::vec2(c.x1, c.y1) / atlas;
    glyph.advance = c.xadvance / static_cast<float>(kBakePixels);
    layout.glyphs_.push_back(glyph);
  }
  return layout;
}

TextLayout TextLayout::BuiltIn() {
  constexpr int kCellPixels = kBlockCell * kBlockScale;
  constexpr int kColumns = 16;
  constexpr int kRows = (kCharCount + kColumns - 1) / kColumns;
  TextLayout layout;
  layout.width_ = kColumns * kCellPixels;
  layout.height_ = kRows * kCellPixels;
  layout.pixels_.assign(static_cast<size_t>(layout.width_ * layout.height_), 0);
  // stb_easy_font writes four vertices of 16 bytes per quad; a glyph has a few dozen quads.
  struct QuadVertex {
    float x, y, z;
    unsigned char color[4];
  };
  std::vector<QuadVertex> vertices(4 * 256);
  for (int index = 0; index < kCharCount; ++index) {
    char text[2] = {static_cast<char>(kFirstChar + index), '\0'};
    const int quads = stb_easy_font_print(0.0f, 0.0f, text, nullptr, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(QuadVertex)));
    const int cellX = (index % kColumns) * kCellPixels;
    const int cellY = (index / kColumns) * kCellPixels;
    for (int quad = 0; quad < quads; ++quad) {
      const QuadVertex& first = vertices[static_cast<size_t>(quad * 4)];
      const QuadVertex& opposite = vertices[static_cast<size_t>(quad * 4 + 2)];
      const int x0 = cellX + static_cast<int>(std::min(first.x, opposite.x) * kBlockScale);
      const int x1 = cellX + static_cast<int>(std::max(first.x, opposite.x) * kBlockScale);
      const int y0 = cellY + static_cast<int>(std::min(first.y, opposite.y) * kBlockScale);
      const int y1 = cellY + static_cast<int>(std::max(first.y, opposite.y) * kBlockScale);
      for (int y = std::max(y0, cellY); y < std::min(y1, cellY + kCellPixels); ++y) {
        for (int x = std::max(x0, cellX); x < std::min(x1, cellX + kCellPixels); ++x) {
          layout.pixels_[static_cast<size_t>(y * layout.width_ + x)] = 255;
        }
      }
    }
    // The quad spans the advance only, so a line's ink ends where its width says.
    Glyph glyph;
    glyph.advance = std::min(static_cast<float>(stb_easy_font_width(text)) / kBlockCell, 1.0f);
    glyph.size = glm::vec2(glyph.advance, 1.0f);
    glyph.uvMin = glm::vec2(cellX, cellY) / glm::vec2(layout.width_, layout.height_);
    glyph.uvMax = glm::vec2(cellX + glyph.advance * kCellPixels, cellY + kCellPixels) /
                  glm::vec2(layout.width_, layout.height_);
    layout.glyphs_.push_back(glyph);
  }
  return layout;
}

const TextLayout::Glyph& TextLayout::GlyphFor(unsigned char c) const {
  if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
  return glyphs_[static_cast<size_t>(c - kFirstChar)];
}

std::vector<GlyphQuad> TextLayout::Layout(std::string_view text, LabelAlignment alignment) const {
  // One byte per character, with a multi-byte UTF-8 sequence as one unknown character.
  std::vector<std::string> lines(1);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      lines.emplace_back();
    } else if ((byte & 0xC0) != 0x80) {
      lines.back() += byte < 0x80 ? c : '?';
    }
  }
  std::vector<GlyphQuad> quads;
  const float top = static_cast<float>(lines.size()) * 0.5f;
  for (size_t row = 0; row < lines.size(); ++row) {
    float width = 0.0f;
    for (const char c : lines[row]) width += GlyphFor(static_cast<unsigned char>(c)).advance;
    float pen = alignment == LabelAlignment::Left ? 0.0f : alignment == LabelAlignment::Center ? -width * 0.5f : -width;
    const float lineTop = top - static_cast<float>(row);
    for (const char c : lines[row]) {
      const Glyph& glyph = GlyphFor(static_cast<unsigned char>(c));
      if (c != ' ') {
        GlyphQuad quad;
        quad.min = glm::vec2(pen + glyph.offset.x, lineTop - glyph.offset.y - glyph.size.y);
        quad.max = glm::vec2(pen + glyph.offset.x + glyph.size.x, lineTop - glyph.offset.y);
        quad.uvMin = glyph.uvMin;
        quad.uvMax = glyph.uvMax;
        quads.push_back(quad);
      }
      pen += glyph.advance;
    }
  }
  return quads;
}

}  // namespace engine
