#pragma once
// Draws a scene's render components into the current GL context: a sky, the opaque meshes
// with one directional light and ambient, soft blob shadows under them on the ground, then
// everything that blends (ghost materials, sprites, labels, particles, trails) back to front.
// GL stays behind this header: the rest of the engine sees only scenes and viewports.

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/glyph_set.h"
#include "platform/window/letterbox.h"

namespace engine {

class ContentFiles;
class Scene;

// World text's atlas is baked by the CPU alone, so it can be started before the window opens
// and run on a thread of its own while the display connection and the GL context are made.
// Copies share the one bake; the first renderer to take it owns it.
class WorldTextBake {
 public:
  // Bakes the characters of `characters`, a scan of the texts `glyphs` names, from its fonts.
  // Reads through its own copy of `files`, which names nothing but the content root.
  static WorldTextBake Start(const ContentFiles& files, const GlyphSources& glyphs, GlyphScan characters);

 private:
  friend class SceneRenderer;
  struct Layout;
  explicit WorldTextBake(std::shared_future<std::shared_ptr<Layout>> layout) : layout_(std::move(layout)) {}
  std::shared_future<std::shared_ptr<Layout>> layout_;
};

struct SceneRendererSettings {
  // The fonts world text is drawn with and the texts whose characters they bake.
  GlyphSources glyphs;
  // Where the atlas comes from when it was started early; without it the renderer bakes
  // `glyphs` itself, as it is made.
  std::optional<WorldTextBake> bake;
};

class SceneRenderer {
 public:
  // Needs a current GL 3.3 core (or ES 3.0) context, and keeps it for its whole life. A
  // missing font is said once: the first font here, the ones after it when a label first shows
  // a character the first font lacks, which is when they are baked (that frame takes tens of
  // milliseconds longer). Without any font, labels use the built-in block font.
  SceneRenderer(const ContentFiles& files, const SceneRendererSettings& settings = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // False when the shaders did not build (logged); Draw then only clears.
  bool Ready() const;

  // Draws the whole drawable: bars outside the letterboxed viewport, the scene inside it.
  // Returns that viewport, for whatever draws on top.
  Viewport Draw(const Scene& scene, int drawableWidth, int drawableHeight);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
