#pragma once
// Draws the retained UI on top of the 3D pass: every visible element, back to front, at its
// layout rectangle scaled into the letterboxed viewport. The shapes, sprites and glyphs go
// through an immediate-mode draw list; what is shown, pressed or open is decided by the UI
// model alone. GL and the draw-list library stay behind this header.

#include <future>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/window/glyph_set.h"
#include "platform/window/letterbox.h"

namespace engine {

class ContentFiles;
class UiSystem;

// The text atlas's bake is CPU work that needs neither the window nor GL. Started before the
// window opens, it runs on a thread of its own while the display connection and the GL context
// are made, instead of after them. Copies share the one bake; the first drawer to take it owns it.
class UiTextBake {
 public:
  // Bakes the characters of `characters`, a scan of the texts `glyphs` names, from its fonts.
  // Reads through its own copy of `files`, which names nothing but the content root.
  static UiTextBake Start(const ContentFiles& files, const GlyphSources& glyphs, GlyphScan characters);

 private:
  friend class UiDrawer;
  struct Atlas;
  explicit UiTextBake(std::shared_future<std::shared_ptr<Atlas>> atlas) : atlas_(std::move(atlas)) {}
  std::shared_future<std::shared_ptr<Atlas>> atlas_;
};

struct UiDrawerSettings {
  // The fonts texts are drawn with and the texts whose characters they bake.
  GlyphSources glyphs;
  // Where the atlas comes from when it was started early; without it the drawer bakes `glyphs`
  // itself, as it is made.
  std::optional<UiTextBake> bake;
};

class UiDrawer {
 public:
  // Needs a current GL 3.3 core or ES 3.0 context. A missing font is said once: the first font
  // here, the ones after it when a text first shows a character the first font lacks, which is
  // when they are baked. Without any font, texts use the built-in bitmap font. When its program
  // does not build it says so once and draws nothing.
  explicit UiDrawer(const ContentFiles& files, const UiDrawerSettings& settings = {});
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // `viewport` and `drawable` in drawable pixels; `seconds` is real time, for the caret's blink.
  // The frame that first shows a character of a font not baked yet reads and bakes the fonts
  // before it draws, and so takes tens of milliseconds longer.
  void Draw(const UiSystem& ui, const Viewport& viewport, glm::ivec2 drawable, double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
