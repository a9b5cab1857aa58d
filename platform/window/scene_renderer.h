#pragma once
// Draws a scene's render components into the current GL context: a sky, the opaque meshes
// with one directional light and ambient, soft blob shadows under them on the ground, then
// everything that blends (ghost materials, sprites, labels, particles, trails) back to front.
// GL stays behind this header: the rest of the engine sees only scenes and viewports.

#include <memory>
#include <string>

#include "platform/window/glyph_set.h"
#include "platform/window/letterbox.h"

namespace engine {

class ContentFiles;
class Scene;

struct SceneRendererSettings {
  // The fonts world text is drawn with and the texts whose characters they bake.
  GlyphSources glyphs;
};

class SceneRenderer {
 public:
  // Needs a current GL 3.3 core (or ES 3.0) context, and keeps it for its whole life. A
  // missing font is said once here; without any, labels use the built-in block font.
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
