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
// still sharp.
constexpr int kBakePixels = 48;
// Atlas sizes tried in turn until every glyph fits; the last holds thousands of glyphs. The
// smallest is as wide as the next: the packer places a glyph by the atlas's width alone, and far
// labels are drawn from mipmaps whose blur depends on where a glyph falls in their 2 x 2 blocks,
// so a label looks the same whether or not the fallback fonts' characters share the atlas.
constexpr int kAtlasSizes[][2] = {{1024, 512}, {1024, 1024}, {2048, 1024}, {2048, 2048}, {4096, 2048}};

// The block font's letters sit in cells of 10 x 10 of its units (caps are 7 high, descenders
// reach 9); each unit becomes kBlockScale atlas pixels.
constexpr int kBlockCell = 10;
constexpr int kBlockScale = 4;
constexpr int kFirstChar = 32;
// Codes 32 to 126, from the space to '~'.
constexpr int kCharCount = 95;

}  // namespace

std::optional<TextLayout> TextLayout::FromFonts(const std::vector<FontGlyphs>& fonts) {
  if (fonts.empty()) return std::nullopt;
  const auto* primary = reinterpret_cast<const unsigned char*>(fonts.front().bytes.data());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, primary, stbtt_GetFontOffsetForIndex(primary, 0))) return std::nullopt;
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // One baseline for every font, so a line that mixes scripts stays level.
  const float baseline = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakePixels));

  // The box's cell sits in a strip below the packed glyphs.
  const int boxCell = kBakePixels;
  // A pack that ran out of room may already have painted some glyphs, so each size starts over
  // with a blank layout.
  for (const auto& size : kAtlasSizes) {
    TextLayout layout;
    layout.width_ = size[0];
    layout.height_ = size[1] + boxCell;
    layout.pixels_.assign(static_cast<size_t>(layout.width_ * layout.height_), 0);
    stbtt_pack_context pack;
    // The packer is told the height without the box strip, so no glyph can land where AddBox will
    // draw. The pixel of padding keeps neighbouring glyphs apart when the texture is filtered.
    if (!stbtt_PackBegin(&pack, layout.pixels_.data(), size[0], size[1], layout.width_, 1, nullptr)) return std::nullopt;
    bool fits = true;
    std::vector<std::vector<stbtt_packedchar>> packed(fonts.size());
    for (size_t f = 0; f < fonts.size() && fits; ++f) {
      std::vector<int> codePoints(fonts[f].glyphs.begin(), fonts[f].glyphs.end());
      packed[f].resize(codePoints.size());
      stbtt_pack_range range{};
      range.font_size = static_cast<float>(kBakePixels);
      range.array_of_unicode_codepoints = codePoints.data();
      range.num_chars = static_cast<int>(codePoints.size());
      range.chardata_for_range = packed[f].data();
      const auto* data = reinterpret_cast<const unsigned char*>(fonts[f].bytes.data());
      fits = stbtt_PackFontRanges(&pack, data, 0, &range, 1) != 0;
    }
    stbtt_PackEnd(&pack);
    if (!fits) continue;
    // Texture coordinates divide by the whole height, box strip included: 512 + 48 = 560 for the
    // first size.
    const glm::vec2 atlas(static_cast<float>(layout.width_), static_cast<float>(layout.height_));
    for (size_t f = 0; f < fonts.size(); ++f) {
      for (size_t i = 0; i < packed[f].size(); ++i) {
        const stbtt_packedchar& c = packed[f][i];
        Glyph glyph;
        // stb measures yoff down from the baseline, negative above it; adding the baseline makes
        // it a distance from the line's top. With a baseline of 36 and a yoff of -30 the glyph
        // starts 6 pixels down, 0.125 of a line.
        glyph.offset = glm::vec2(c.xoff, baseline + c.yoff) / static_cast<float>(kBakePixels);
        glyph.size = glm::vec2(c.xoff2 - c.xoff, c.yoff2 - c.yoff) / static_cast<float>(kBakePixels);
        glyph.uvMin = glm::vec2(c.x0, c.y0) / atlas;
        glyph.uvMax = glm::vec2(c.x1, c.y1) / atlas;
        glyph.advance = c.xadvance / static_cast<float>(kBakePixels);
        // The packed data keeps the order of the font's glyph list, so i names the same character
        // in both. For a character listed by two fonts, emplace keeps the earlier font's glyph.
        layout.glyphs_.emplace(fonts[f].glyphs[i], glyph);
      }
    }
    layout.AddBox(0, size[1], boxCell);
    return layout;
  }
  return std::nullopt;
}

TextLayout TextLayout::BuiltIn() {
  // Cells are 40 pixels wide and high. The 95 characters fill 6 rows of 16 and the box takes a
  // seventh, which makes the atlas 640 x 280.
  constexpr int kCellPixels = kBlockCell * kBlockScale;
  constexpr int kColumns = 16;
  // One row more for the box.
  constexpr int kRows = (kCharCount + kColumns - 1) / kColumns + 1;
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
      // Vertices 0 and 2 are diagonal corners, enough to give the whole rectangle.
      const QuadVertex& opposite = vertices[static_cast<size_t>(quad * 4 + 2)];
      const int x0 = cellX + static_cast<int>(std::min(first.x, opposite.x) * kBlockScale);
      const int x1 = cellX + static_cast<int>(std::max(first.x, opposite.x) * kBlockScale);
      const int y0 = cellY + static_cast<int>(std::min(first.y, opposite.y) * kBlockScale);
      const int y1 = cellY + static_cast<int>(std::max(first.y, opposite.y) * kBlockScale);
      // Clamped to the cell, so that no stroke spills into the next character's.
      for (int y = std::max(y0, cellY); y < std::min(y1, cellY + kCellPixels); ++y) {
        for (int x = std::max(x0, cellX); x < std::min(x1, cellX + kCellPixels); ++x) {
          layout.pixels_[static_cast<size_t>(y * layout.width_ + x)] = 255;
        }
      }
    }
    // The quad spans the advance only, so a line's ink ends where its width says.
    Glyph glyph;
    // A character 6 units wide advances 0.6 of a line and shows 24 of its cell's 40 pixels. The
    // cap at 1 keeps the quad from reaching into the next cell.
    glyph.advance = std::min(static_cast<float>(stb_easy_font_width(text)) / kBlockCell, 1.0f);
    glyph.size = glm::vec2(glyph.advance, 1.0f);
    glyph.uvMin = glm::vec2(cellX, cellY) / glm::vec2(layout.width_, layout.height_);
    glyph.uvMax = glm::vec2(cellX + glyph.advance * kCellPixels, cellY + kCellPixels) /
                  glm::vec2(layout.width_, layout.height_);
    layout.glyphs_.emplace(static_cast<char32_t>(kFirstChar + index), glyph);
  }
  layout.AddBox(0, (kRows - 1) * kCellPixels, kCellPixels);
  return layout;
}

void TextLayout::AddBox(int x, int y, int cell) {
  // A hollow rectangle as tall as a capital, with a stroke a tenth of the line.
  const int stroke = std::max(1, cell / 10);
  // In a 48 pixel cell the box spans columns 6 to 30 and rows 12 to 42, with a stroke of 4.
  const int left = x + cell / 8;
  const int right = x + cell * 5 / 8;
  const int top = y + cell / 4;
  const int bottom = y + cell * 7 / 8;
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      const bool edge = row < top + stroke || row >= bottom - stroke || column < left + stroke || column >= right - stroke;
      if (edge) pixels_[static_cast<size_t>(row * width_ + column)] = 255;
    }
  }
  const glm::vec2 atlas(static_cast<float>(width_), static_cast<float>(height_));
  const float line = static_cast<float>(cell);
  box_.offset = glm::vec2(cell / 8, cell / 4) / line;
  box_.size = glm::vec2(right - left, bottom - top) / line;
  box_.uvMin = glm::vec2(left, top) / atlas;
  box_.uvMax = glm::vec2(right, bottom) / atlas;
  // The box starts at 0.125 and is 0.5 wide, so this leaves the same gap on its right as on its
  // left.
  box_.advance = 0.75f;
}

// The reference points into this layout, so it must not outlive it.
const TextLayout::Glyph& TextLayout::GlyphFor(char32_t c) const {
  if (const auto found = glyphs_.find(c); found != glyphs_.end()) return found->second;
  ReportMissingGlyph(c, "World text");
  return box_;
}

std::vector<GlyphQuad> TextLayout::Layout(std::string_view text, LabelAlignment alignment) const {
  // Starting with one line gives empty text a blank line and no quads; a trailing '\n' likewise
  // adds a blank line that counts towards the centring.
  std::vector<std::u32string> lines(1);
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  std::vector<GlyphQuad> quads;
  // Two lines start at 1 and 0, so the block spans 1 to -1.
  const float top = static_cast<float>(lines.size()) * 0.5f;
  for (size_t row = 0; row < lines.size(); ++row) {
    float width = 0.0f;
    for (const char32_t c : lines[row]) width += GlyphFor(c).advance;
    // The pen starts at the line's left end: for a width of 3 that is 0, -1.5 or -3.
    float pen = alignment == LabelAlignment::Left ? 0.0f : alignment == LabelAlignment::Center ? -width * 0.5f : -width;
    const float lineTop = top - static_cast<float>(row);
    for (const char32_t c : lines[row]) {
      const Glyph& glyph = GlyphFor(c);
      // A space moves the pen but needs no quad.
      if (c != U' ') {
        GlyphQuad quad;
        // Glyph offsets run down and labels run up, so the offset is subtracted. From a line top
        // of 0.5, an offset of 0.25 and a height of 0.5 give a quad from -0.25 to 0.25.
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
