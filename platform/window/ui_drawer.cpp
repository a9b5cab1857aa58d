#include "platform/window/ui_drawer.h"

#include "platform/window/gl_api.h"
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "platform/app/off_thread.h"
#include "platform/data/resources.h"
#include "platform/input/utf8_limit.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/window/draw_data_renderer.h"
#include "platform/window/gl_textures.h"
#include "platform/window/glyph_set.h"

namespace engine {
namespace {

// Darker while held, faded while locked: the usual look of a touch control.
constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr double kCaretBlinkSeconds = 0.53;

// Baked pixel heights; a text is drawn from the smallest that is not smaller than it needs,
// so small texts stay crisp and large ones are scaled down rather than up.
constexpr float kBakedSizes[] = {22.0f, 44.0f, 88.0f};
// Glyphs are baked three times as wide and filtered back, so that small letters keep their
// shape at the fractional pen positions of a line. The largest size is baked once across: its
// letters are big enough that half a texel of snapping does not show beside their soft edges,
// and oversampled it would take three quarters of the atlas and of its bake.
constexpr float kUnoversampledFrom = 88.0f;

ImU32 ToColor(const glm::vec4& color) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, std::clamp(color.a, 0.0f, 1.0f)));
}

// UI screen pixels (bottom-left origin, y up) to drawable pixels from the top left.
struct Projection {
  glm::vec2 origin{0.0f};  // the viewport's bottom-left corner, from the drawable's top
  glm::vec2 scale{1.0f};
  float drawableHeight = 0.0f;

  ImVec2 Point(glm::vec2 p) const {
    return ImVec2(origin.x + p.x * scale.x, drawableHeight - (origin.y + p.y * scale.y));
  }
  // ImGui rectangles run from the top-left corner to the bottom-right one.
  std::pair<ImVec2, ImVec2> Rect(const UiRect& r) const {
    return {Point({r.min.x, r.max.y}), Point({r.max.x, r.min.y})};
  }
};

std::optional<UiRect> Intersect(const std::optional<UiRect>& a, const UiRect& b) {
  if (!a) return b;
  return UiRect{glm::max(a->min, b.min), glm::min(a->max, b.max)};
}

// The polygon an image's fill shows, in the rectangle's UI pixels; convex, clockwise.
std::vector<glm::vec2> FillPolygon(const UiRect& rect, ImageFill method, float amount) {
  const glm::vec2 lo = rect.min;
  const glm::vec2 hi = rect.max;
  switch (method) {
    case ImageFill::None: return {{lo.x, hi.y}, hi, {hi.x, lo.y}, lo};
    case ImageFill::Horizontal: {
      const float x = lo.x + (hi.x - lo.x) * amount;
      return {{lo.x, hi.y}, {x, hi.y}, {x, lo.y}, lo};
    }
    case ImageFill::Vertical: {
      const float y = lo.y + (hi.y - lo.y) * amount;
      return {{lo.x, y}, {hi.x, y}, {hi.x, lo.y}, lo};
    }
    case ImageFill::Radial360: break;
  }
  // A fan from the centre, clockwise from straight up. Rays end on the rectangle's edges, so
  // the corners the sweep passes are the only extra points the outline needs.
  const glm::vec2 centre = rect.Center();
  const glm::vec2 half = rect.Size() * 0.5f;
  const auto onEdge = [&](float angle) {
    const glm::vec2 direction(std::sin(angle), std::cos(angle));
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : INFINITY;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : INFINITY;
    return centre + direction * std::min(tx, ty);
  };
  const float end = amount * 2.0f * std::numbers::pi_v<float>;
  const float corner = std::atan2(half.x, half.y);
  std::vector<glm::vec2> points{centre, onEdge(0.0f)};
  const float pi = std::numbers::pi_v<float>;
  for (const float angle : {corner, pi - corner, pi + corner, 2.0f * pi - corner}) {
    if (angle < end) points.push_back(onEdge(angle));
  }
  points.push_back(onEdge(end));
  return points;
}

// One code point a glyph for every character typed, so a masked field shows the length.
std::string Masked(std::string_view text) {
  std::string masked;
  for (const unsigned char c : text) {
    if ((c & 0xC0) != 0x80) masked += '*';
  }
  return masked;
}

}  // namespace

// A built atlas whose pixels are not uploaded yet, and the fonts it holds by baked size.
struct UiTextBake::Atlas {
  ImFontAtlas* fontAtlas = IM_NEW(ImFontAtlas)();  // handed to the draw-list context, which frees it
  std::vector<ImFont*> fonts;                      // smallest first
  size_t baked = 0;                                // characters from the fonts, the box not counted
  std::vector<char32_t> inUse;                     // what the texts hold, sorted
  // Characters in use left to the fallback fonts, which are read and baked only once a text
  // shows one of them (see FallbackFonts).
  std::vector<char32_t> deferred;

  Atlas() = default;
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;
  ~Atlas() {
    if (fontAtlas) IM_DELETE(fontAtlas);
  }

  // Bakes `characters` at every size, each from the first font that has it, into one coverage
  // channel, and keeps neither the input data nor the font files. Unless `withFallbacks`, the
  // fonts after the first that draws anything are left for later.
  void Bake(const ContentFiles& files, const GlyphSources& sources, std::vector<char32_t> characters,
            bool withFallbacks) {
    ImFontAtlas& atlas = *fontAtlas;
    // The GL driver keeps every row of the texture: rounding the height up to a power of two
    // would add a third of blank ones.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    inUse = std::move(characters);
    FontAssignment assignment =
        AssignGlyphs(files, sources, inUse, "UI text", withFallbacks ? FallbackFonts::Read : FallbackFonts::Deferred);
    deferred = std::move(assignment.deferred);
    // The atlas reads the ranges while it builds, so they live until then.
    std::vector<ImVector<ImWchar>> ranges(assignment.fonts.size());
    for (size_t i = 0; i < assignment.fonts.size(); ++i) ranges[i] = RangesOf(assignment.fonts[i].glyphs);
    std::vector<int> boxes;
    for (const float size : kBakedSizes) {
      ImFont* font = nullptr;
      for (size_t i = 0; i < assignment.fonts.size(); ++i) {
        if (ranges[i].size() < 2) continue;
        const std::string& bytes = assignment.fonts[i].bytes;
        ImFontConfig config;
        // A font the atlas does not own it copies, once per size; lent as its own, every size
        // reads our one buffer, and LendBack takes it back before the atlas could free it.
        config.FontDataOwnedByAtlas = true;
        config.MergeMode = font != nullptr;
        config.OversampleH = size >= kUnoversampledFrom ? 1 : 3;
        ImFont* added = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()),
                                                   size, &config, ranges[i].Data);
        if (!font) font = added;
      }
      if (font) {
        fonts.push_back(font);
        boxes.push_back(AddBoxGlyph(atlas, *font, size));
      }
    }
    // A file that is not a font only shows when the atlas is built.
    const bool built = fonts.empty() || atlas.Build();
    LendBack(atlas);
    if (!built) {
      atlas.Clear();
      fonts.clear();
      boxes.clear();
      log::Warning("UI text: the fonts do not build; drawing with the built-in font");
    }
    if (fonts.empty()) {
      fonts.push_back(atlas.AddFontDefault());
      boxes.push_back(AddBoxGlyph(atlas, *fonts.back(), fonts.back()->FontSize));
      atlas.Build();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    for (const int box : boxes) DrawBox(atlas, box, pixels, width);
    for (const FontGlyphs& font : assignment.fonts) baked += font.glyphs.size();
    atlas.ClearInputData();
  }

  // The font files belong to Bake; from here on the atlas must not free them.
  static void LendBack(ImFontAtlas& atlas) {
    for (ImFontConfig& config : atlas.ConfigData) config.FontDataOwnedByAtlas = false;
  }

  // Pairs of first and last code point, zero-ended, as the atlas takes them. This build's
  // characters are 16 bits wide; anything beyond falls to the box.
  static ImVector<ImWchar> RangesOf(const std::vector<char32_t>& glyphs) {
    ImVector<ImWchar> ranges;
    for (const char32_t c : glyphs) {
      if (c > IM_UNICODE_CODEPOINT_MAX) break;
      if (!ranges.empty() && ranges.back() + 1u == c) {
        ranges.back() = static_cast<ImWchar>(c);
      } else {
        ranges.push_back(static_cast<ImWchar>(c));
        ranges.push_back(static_cast<ImWchar>(c));
      }
    }
    if (!ranges.empty()) ranges.push_back(0);
    return ranges;
  }

  // The atlas draws its fallback glyph for any character it lacks; this glyph is ours, so the
  // fallback is always a box and never a font's '?'. It sits at a control code no text shows
  // rather than at kMissingGlyph: the atlas keeps a table entry for every code point up to its
  // highest glyph, and one at U+FFFD would cost each baked size a table of 64 K entries.
  static int AddBoxGlyph(ImFontAtlas& atlas, ImFont& font, float size) {
    constexpr ImWchar kBoxCodePoint = 0x01;
    font.FallbackChar = kBoxCodePoint;
    const int width = std::max(3, static_cast<int>(size * 0.5f));
    const int height = std::max(4, static_cast<int>(size * 0.62f));
    return atlas.AddCustomRectFontGlyph(&font, kBoxCodePoint, width, height, size * 0.62f,
                                        ImVec2(size * 0.06f, size * 0.22f));
  }

  static void DrawBox(ImFontAtlas& atlas, int index, unsigned char* pixels, int atlasWidth) {
    const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(index);
    const int stroke = std::max(1, static_cast<int>(rect.Height) / 9);
    for (int y = 0; y < rect.Height; ++y) {
      for (int x = 0; x < rect.Width; ++x) {
        const bool edge = x < stroke || y < stroke || x >= rect.Width - stroke || y >= rect.Height - stroke;
        pixels[(rect.Y + y) * atlasWidth + rect.X + x] = edge ? 255 : 0;
      }
    }
  }
};

UiTextBake UiTextBake::Start(const ContentFiles& files, const GlyphSources& glyphs, GlyphScan characters) {
  return UiTextBake(std::async(OffThread(), [files, glyphs, characters = std::move(characters)] {
                      auto atlas = std::make_shared<Atlas>();
                      atlas->Bake(files, glyphs, characters.get(), false);
                      return atlas;
                    }).share());
}

struct UiDrawer::Impl {
  SpriteTextures sprites;
  ImGuiContext* context = nullptr;
  std::optional<DrawDataRenderer> renderer;
  bool ready = false;
  GLuint fontTexture = 0;
  std::vector<ImFont*> fonts;  // by baked size, smallest first
  const ContentFiles& files;
  GlyphSources glyphSources;
  std::vector<char32_t> inUse;
  std::vector<char32_t> deferred;  // see UiTextBake::Atlas
  bool needsFallbacks = false;     // a text of this frame shows a deferred character
  std::unordered_map<const Text*, const InputField*> fieldTexts;
  double seconds = 0.0;
  double lastSeconds = -1.0;

  Impl(const ContentFiles& contentFiles, GlyphSources sources)
      : sprites(contentFiles), files(contentFiles), glyphSources(std::move(sources)) {}

  // Puts the baked atlas in the context's place, uploads it as one coverage channel (which the
  // renderer reads as alpha) and keeps no copy of its pixels.
  void Adopt(std::shared_ptr<UiTextBake::Atlas> baked) {
    ImGuiIO& io = ImGui::GetIO();
    IM_DELETE(io.Fonts);
    io.Fonts = std::exchange(baked->fontAtlas, nullptr);
    fonts = std::move(baked->fonts);
    inUse = std::move(baked->inUse);
    deferred = std::move(baked->deferred);
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    fontTexture = UploadCoverage(width, height, pixels);
    log::Info("UI text: " + std::to_string(baked->baked) + " characters at " + std::to_string(fonts.size()) +
              " sizes in a " + std::to_string(width) + "x" + std::to_string(height) + " single-channel atlas");
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    io.Fonts->ClearTexData();
  }

  // Each character the atlas cannot draw is said once per run; one that a later font is still
  // to bake asks for the fallback fonts instead.
  void ReportMissing(const ImFont& font, std::string_view text) {
    for (size_t at = 0; at < text.size();) {
      const char32_t c = NextCodePoint(text, at);
      if (c == U'\n') continue;
      if (c == kMissingGlyph || c > IM_UNICODE_CODEPOINT_MAX || !font.FindGlyphNoFallback(static_cast<ImWchar>(c))) {
        if (std::binary_search(deferred.begin(), deferred.end(), c)) {
          needsFallbacks = true;
        } else {
          ReportMissingGlyph(c, "UI text");
        }
      }
    }
  }

  // The atlas is made again with every font; the draw-list library cannot add glyphs to a
  // built one. Runs between frames, as the library's atlas is locked during one.
  void BakeWithFallbacks() {
    auto baked = std::make_shared<UiTextBake::Atlas>();
    baked->Bake(files, glyphSources, inUse, true);
    Adopt(std::move(baked));
    needsFallbacks = false;
  }

  ImFont* FontFor(float pixels) const {
    for (ImFont* font : fonts) {
      if (font->FontSize >= pixels) return font;
    }
    return fonts.back();
  }

  // Lines broken at '\n' and wrapped at word boundaries to `width`, each with its width.
  static std::vector<std::pair<std::string_view, float>> Lines(ImFont& font, float size, std::string_view text,
                                                               float width) {
    std::vector<std::pair<std::string_view, float>> lines;
    const float scale = size / font.FontSize;
    size_t start = 0;
    while (start <= text.size()) {
      const size_t newline = std::min(text.find('\n', start), text.size());
      const char* begin = text.data() + start;
      const char* end = text.data() + newline;
      do {
        const char* cut = width > 0.0f ? font.CalcWordWrapPositionA(scale, begin, end, width) : end;
        if (cut == begin && begin < end) ++cut;  // a word wider than the box still moves on
        std::string_view line(begin, static_cast<size_t>(cut - begin));
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line, font.CalcTextSizeA(size, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x);
        begin = cut;
        while (begin < end && *begin == ' ') ++begin;
      } while (begin < end);
      start = newline + 1;
    }
    return lines;
  }

  // Returns where the last line ends, for a caret.
  ImVec2 DrawText(ImDrawList& list, const Projection& projection, const UiRect& rect, std::string_view text,
                  float sizeUnits, TextAlignment alignment, ImU32 color) {
    const auto [topLeft, bottomRight] = projection.Rect(rect);
    const float size = std::max(sizeUnits * projection.scale.y, 1.0f);
    ImFont& font = *FontFor(size);
    ReportMissing(font, text);
    const auto lines = Lines(font, size, text, bottomRight.x - topLeft.x);
    const int index = static_cast<int>(alignment);
    const int column = index % 3;  // left, centre, right
    const int row = index / 3;     // upper, middle, lower
    const float blockHeight = size * static_cast<float>(lines.size());
    float y = row == 0 ? topLeft.y
              : row == 1 ? (topLeft.y + bottomRight.y - blockHeight) * 0.5f
                         : bottomRight.y - blockHeight;
    ImVec2 end = topLeft;
    for (const auto& [line, width] : lines) {
      const float x = column == 0 ? topLeft.x
                      : column == 1 ? (topLeft.x + bottomRight.x - width) * 0.5f
                                    : bottomRight.x - width;
      list.AddText(&font, size, ImVec2(std::round(x), std::round(y)), color, line.data(), line.data() + line.size());
      end = ImVec2(x + width, y);
      y += size;
    }
    return end;
  }

  void DrawImage(ImDrawList& list, const Projection& projection, const UiRect& rect, const Image& image,
                 const glm::vec4& color) {
    if (color.a <= 0.0f || (image.FillAmount() <= 0.0f && image.fillMethod != ImageFill::None)) return;
    GLuint texture = 0;
    if (!image.sprite.empty()) texture = sprites.Get(image.sprite, image.Object().Name());
    const std::vector<glm::vec2> polygon = FillPolygon(rect, image.fillMethod, image.FillAmount());
    const ImU32 col = ToColor(color);
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    const glm::vec2 size = glm::max(rect.Size(), glm::vec2(1e-6f));
    if (texture) list.PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    const int count = static_cast<int>(polygon.size());
    list.PrimReserve((count - 2) * 3, count);
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const glm::vec2& point : polygon) {
      // Sprite rows run from the top.
      const glm::vec2 uv((point.x - rect.min.x) / size.x, 1.0f - (point.y - rect.min.y) / size.y);
      list.PrimWriteVtx(projection.Point(point), texture ? ImVec2(uv.x, uv.y) : white, col);
    }
    for (int i = 1; i + 1 < count; ++i) {
      list.PrimWriteIdx(base);
      list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
      list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    if (texture) list.PopTextureID();
  }

  void DrawFieldText(ImDrawList& list, const Projection& projection, const UiRect& rect, const Text& text,
                     float fontSize, const InputField& field, float alpha) {
    const glm::vec4 color = text.color * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    const bool empty = field.GetText().empty();
    if (empty && !field.placeholder.empty()) {
      DrawText(list, projection, rect, field.placeholder, fontSize, text.alignment,
               ToColor(color * glm::vec4(1.0f, 1.0f, 1.0f, 0.45f)));
    }
    const std::string shown = field.secure ? Masked(field.GetText()) : field.GetText();
    ImVec2 end = DrawText(list, projection, rect, shown, fontSize, text.alignment, ToColor(color));
    if (!field.IsEditing() || std::fmod(seconds, 2.0 * kCaretBlinkSeconds) >= kCaretBlinkSeconds) return;
    const float size = fontSize * projection.scale.y;
    if (empty) {
      // With nothing typed the caret stands where the first letter will.
      end = DrawText(list, projection, rect, " ", fontSize, text.alignment, 0);
    }
    const float width = std::max(2.0f, size * 0.07f);
    list.AddRectFilled(ImVec2(end.x + width * 0.5f, end.y + size * 0.08f), ImVec2(end.x + width * 1.5f, end.y + size),
                       ToColor(color));
  }

  void DrawOpenList(ImDrawList& list, const Projection& projection, const UiRect& own, const Dropdown& dropdown,
                    float alpha) {
    const Text* caption = dropdown.caption.Get();
    const float fontSize = caption ? caption->fontSize : own.Size().y * 0.45f;
    const float padding = own.Size().y * 0.25f;
    const int count = static_cast<int>(dropdown.Options().size());
    if (count == 0) return;
    const UiRect whole{Dropdown::OptionRect(own, count - 1).min, Dropdown::OptionRect(own, 0).max};
    const auto [shadowMin, shadowMax] = projection.Rect(whole);
    const float offset = 6.0f * projection.scale.y;
    list.AddRectFilled(ImVec2(shadowMin.x + offset, shadowMin.y + offset),
                       ImVec2(shadowMax.x + offset, shadowMax.y + offset), ToColor({0.0f, 0.0f, 0.0f, 0.25f * alpha}));
    for (int i = 0; i < count; ++i) {
      const UiRect row = Dropdown::OptionRect(own, i);
      const auto [rowMin, rowMax] = projection.Rect(row);
      const bool chosen = i == dropdown.Value();
      list.AddRectFilled(rowMin, rowMax, ToColor(chosen ? glm::vec4(0.80f, 0.90f, 1.0f, alpha)
                                                        : glm::vec4(0.98f, 0.98f, 0.99f, alpha)));
      if (i > 0) list.AddLine(rowMin, ImVec2(rowMax.x, rowMin.y), ToColor({0.0f, 0.0f, 0.0f, 0.12f * alpha}));
      const UiRect inside{{row.min.x + padding, row.min.y}, {row.max.x - padding, row.max.y}};
      DrawText(list, projection, inside, dropdown.Options()[static_cast<size_t>(i)], fontSize,
               TextAlignment::MiddleLeft, ToColor({0.12f, 0.14f, 0.2f, alpha}));
    }
  }
};

UiDrawer::UiDrawer(const ContentFiles& files, const UiDrawerSettings& settings)
    : impl_(std::make_unique<Impl>(files, settings.glyphs)) {
  // Taken before the context exists: the draw-list library counts its allocations in the
  // current context, which a bake still running on its own thread must not touch.
  std::shared_ptr<UiTextBake::Atlas> baked = settings.bake ? settings.bake->atlas_.get() : nullptr;
  IMGUI_CHECKVERSION();
  impl_->context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no window positions to remember: nothing here is an ImGui window
  io.LogFilename = nullptr;
  io.BackendRendererName = "orvane_draw_data_renderer";
  // Large lists with 16-bit indices go on at a vertex offset, which the renderer supports.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  impl_->ready = impl_->renderer.emplace().Ready();
  if (!impl_->ready) {
    log::Error("UI drawing: the draw-list program does not build; the UI is not drawn");
    return;
  }
  // A second drawer of the same settings, or one without a bake started early, bakes here.
  if (!baked || !baked->fontAtlas) {
    baked = std::make_shared<UiTextBake::Atlas>();
    baked->Bake(files, settings.glyphs, GlyphsInUse(files, settings.glyphs), false);
  }
  impl_->Adopt(std::move(baked));
}

UiDrawer::~UiDrawer() {
  ImGui::SetCurrentContext(impl_->context);
  impl_->renderer.reset();
  if (impl_->fontTexture) glDeleteTextures(1, &impl_->fontTexture);
  ImGui::DestroyContext(impl_->context);
}

void UiDrawer::Draw(const UiSystem& ui, const Viewport& viewport, glm::ivec2 drawable, double seconds) {
  if (!impl_->ready || viewport.width <= 0 || viewport.height <= 0 || drawable.x <= 0 || drawable.y <= 0) return;
  ImGui::SetCurrentContext(impl_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(drawable.x), static_cast<float>(drawable.y));
  io.DeltaTime = impl_->lastSeconds >= 0.0 && seconds > impl_->lastSeconds
                     ? static_cast<float>(seconds - impl_->lastSeconds)
                     : 1.0f / 60.0f;
  impl_->lastSeconds = seconds;
  impl_->seconds = seconds;
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();

  const glm::vec2 screen = glm::max(ui.ScreenSize(), glm::vec2(1.0f));
  Projection projection;
  projection.origin = glm::vec2(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
  projection.scale = glm::vec2(static_cast<float>(viewport.width), static_cast<float>(viewport.height)) / screen;
  projection.drawableHeight = static_cast<float>(drawable.y);

  // Children of a scroll view show only inside it; parents are visited before children.
  struct Seen {
    UiRect rect;
    std::optional<UiRect> clip;
  };
  std::unordered_map<const SceneObject*, Seen> seen;
  struct OpenList {
    const Dropdown* dropdown;
    UiRect rect;
    float alpha;
  };
  std::vector<OpenList> openLists;
  impl_->fieldTexts.clear();

  ui.ForEachVisible([&](const UiSystem::VisibleElement& element) {
    const SceneObject& object = *element.object;
    std::optional<UiRect> clip;
    if (const SceneObject* parent = object.Parent()) {
      if (const auto found = seen.find(parent); found != seen.end()) {
        clip = found->second.clip;
        if (const auto* scroll = parent->GetComponent<ScrollRect>(); scroll && scroll->Enabled()) {
          clip = Intersect(clip, found->second.rect);
        }
      }
    }
    seen[&object] = {element.rect, clip};
    if (clip) {
      if (clip->max.x <= clip->min.x || clip->max.y <= clip->min.y) return;
      const auto [clipMin, clipMax] = projection.Rect(*clip);
      list.PushClipRect(clipMin, clipMax, true);
    }

    glm::vec4 tint(1.0f, 1.0f, 1.0f, element.alpha);
    if (const auto* selectable = object.GetComponent<Selectable>(); selectable && selectable->Enabled()) {
      switch (selectable->State()) {
        case VisualState::Normal: break;
        case VisualState::Pressed: tint *= kPressedTint; break;
        case VisualState::Disabled: tint *= kDisabledTint; break;
      }
    }
    for (const Image* image : object.GetComponents<Image>()) {
      if (image->Enabled()) impl_->DrawImage(list, projection, element.rect, *image, image->color * tint);
    }
    for (const InputField* field : object.GetComponents<InputField>()) {
      if (const Text* shown = field->textComponent.Get()) impl_->fieldTexts[shown] = field;
    }
    // Font sizes are layout units, which a scale tween on the element or above it enlarges.
    const float unitPixels = ui.PixelsPerUnit(object).y;
    for (const Text* text : object.GetComponents<Text>()) {
      if (!text->Enabled()) continue;
      if (const auto field = impl_->fieldTexts.find(text); field != impl_->fieldTexts.end()) {
        impl_->DrawFieldText(list, projection, element.rect, *text, text->fontSize * unitPixels, *field->second,
                              element.alpha);
      } else if (!text->text.empty()) {
        const float size = text->fontSize * unitPixels;
        if (text->outlineColor.a > 0.0f) {
          // Eight offset copies under the text make an even rim at a few hundredths of its size.
          const ImU32 rim = ToColor(text->outlineColor * glm::vec4(1.0f, 1.0f, 1.0f, element.alpha));
          const float width = std::max(size * projection.scale.y * 0.045f, 1.0f) / projection.scale.y;
          for (const glm::vec2 offset : {glm::vec2(-1, -1), glm::vec2(0, -1), glm::vec2(1, -1), glm::vec2(-1, 0),
                                         glm::vec2(1, 0), glm::vec2(-1, 1), glm::vec2(0, 1), glm::vec2(1, 1)}) {
            UiRect moved = element.rect;
            moved.min += offset * width;
            moved.max += offset * width;
            impl_->DrawText(list, projection, moved, text->text, size, text->alignment, rim);
          }
        }
        impl_->DrawText(list, projection, element.rect, text->text, size, text->alignment,
                        ToColor(text->color * glm::vec4(1.0f, 1.0f, 1.0f, element.alpha)));
      }
    }
    for (const Dropdown* dropdown : object.GetComponents<Dropdown>()) {
      if (dropdown->IsActiveAndEnabled() && dropdown->IsOpen()) openLists.push_back({dropdown, element.rect, element.alpha});
    }
    if (clip) list.PopClipRect();
  });
  // An open list lies above everything, as it takes every press.
  for (const OpenList& open : openLists) impl_->DrawOpenList(list, projection, open.rect, *open.dropdown, open.alpha);
  if (impl_->needsFallbacks) {
    // Drawn now, those characters would be boxes: the frame is drawn again once they are baked.
    ImGui::EndFrame();
    impl_->BakeWithFallbacks();
    return Draw(ui, viewport, drawable, seconds);
  }

  ImGui::Render();
  impl_->renderer->Render(*ImGui::GetDrawData(), impl_->fontTexture);
}

}  // namespace engine
