/*
 * Turns one scene into GL draw calls. Building a renderer compiles the two shader programs,
 * uploads the primitive meshes and takes or bakes the text atlas; Draw then collects the items,
 * sorts out the GL state for each pass and hands every item to a helper. Meshes go through the lit
 * program from static buffers. Everything else is turned into triangles on the CPU, gathered in
 * `scratch` and sent by DrawFlat through the flat program. The helpers set uniforms on whichever
 * program is current, so the order of passes and program switches in Draw matters.
 */
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/app/off_thread.h"
#include "platform/data/content.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/world_text.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/window/draw_counts.h"
#include "platform/window/draw_list.h"
#include "platform/window/gl_program.h"
#include "platform/window/gl_textures.h"
#include "platform/window/primitive_meshes.h"
#include "platform/window/text_layout.h"
#include "platform/window/view_camera.h"

namespace engine {
namespace {

// The world position is worked out on its own, before projection, because the fragment shader
// measures fog distance from it.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  gl_Position = u_viewProjection * world;
}
)";

// Half-Lambert light plus an ambient that runs from a warm ground to a cool sky: no face is
// ever black, which keeps the look soft and friendly. Distance fades towards the horizon
// colour so the far end of a level melts into the sky instead of stopping at a hard edge.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec3 v_world;
uniform vec4 u_color;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  float facing = dot(n, u_toLight);
  float diffuse = max(facing, 0.0) * 0.8 + (facing * 0.5 + 0.5) * 0.2;
  vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = u_color.rgb * (ambient + u_lightColor * diffuse);
  float fog = 1.0 - exp(-u_fogDensity * distance(v_world, u_cameraPosition));
  fragColor = vec4(mix(lit, u_fogColor, clamp(fog, 0.0, 1.0)), u_color.a);
}
)";

// There is no model matrix: the helpers place their vertices on the CPU, so quads from many
// objects can share one draw call. Only the view-projection is applied, and DrawSky sets that to
// identity.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// One shader for everything unlit; u_mode says what the texture holds.
constexpr const char* kFlatFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_mode;
out vec4 fragColor;
void main() {
  vec4 color = v_color;
  if (u_mode == 0) {
    color *= texture(u_texture, v_uv);
  } else if (u_mode == 1) {
    color.a *= texture(u_texture, v_uv).r;
  } else {
    float r = length(v_uv * 2.0 - 1.0);
    color.a *= clamp(1.0 - r * r, 0.0, 1.0);
  }
  if (color.a <= 0.004) discard;
  fragColor = color;
}
)";

// These values are the numbers kFlatFragment compares u_mode with, so the two change together.
// kCoverage takes the red channel as alpha, which suits the one-channel font atlas.
enum FlatMode { kTextured = 0, kCoverage = 1, kSoftDisc = 2 };

// The fields feed attribute locations 0, 1 and 2 of kFlatVertex through the offsets set in
// UploadMeshes; a new field needs a matching attribute there.
struct FlatVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct GpuMesh {
  GLuint vao = 0;
  GLuint buffer = 0;
  // Vertices, not triangles: glDrawArrays takes it as it is and the draw counter gets a third of
  // it.
  GLsizei count = 0;
};

struct SceneLight {
  // Points from the surface to the light, against the way the light shines. SetLitUniforms
  // normalizes it.
  glm::vec3 toLight;
  glm::vec3 color;
};

// The first active and enabled light wins and any others are ignored. Intensity is multiplied into
// the colour here, so later code needs no separate factor.
SceneLight FindLight(const Scene& scene) {
  for (const Light* light : scene.AllComponents<Light>()) {
    if (!light->IsActiveAndEnabled()) continue;
    return {-light->Transform().Forward(), glm::vec3(light->Color()) * light->Intensity()};
  }
  // Late morning sun, from behind the player's shoulder.
  return {glm::normalize(glm::vec3(0.35f, 0.8f, -0.5f)), glm::vec3(1.0f, 0.97f, 0.9f)};
}

// Reads a row of the view matrix's rotation part, glm indexing columns first. Since that part's
// inverse is its transpose, row 0 is the camera's right and row 1 its up, both in world space.
glm::vec3 CameraAxis(const glm::mat4& view, int axis) {
  return glm::vec3(view[0][axis], view[1][axis], view[2][axis]);
}

void AddQuad(std::vector<FlatVertex>& out, const std::array<glm::vec3, 4>& corners, const glm::vec4& color,
             glm::vec2 uvMin = {0.0f, 0.0f}, glm::vec2 uvMax = {1.0f, 1.0f}) {
  // Corners go top left, top right, bottom right, bottom left; image rows run down.
  const FlatVertex a{corners[0], uvMin, color};
  const FlatVertex b{corners[1], {uvMax.x, uvMin.y}, color};
  const FlatVertex c{corners[2], uvMax, color};
  const FlatVertex d{corners[3], {uvMin.x, uvMax.y}, color};
  // Two triangles sharing the diagonal from top left to bottom right, so each quad adds exactly
  // six vertices. DrawSky counts on that number.
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

struct WorldTextBake::Layout {
  std::optional<TextLayout> layout;  // nothing when no font bakes
  std::vector<char32_t> inUse;       // what the texts hold, sorted
  std::vector<char32_t> deferred;    // left to the fallback fonts, see FallbackFonts
  // Set by the first renderer that takes this bake. Its contents are moved out then, so a later
  // renderer has to see the flag and bake for itself.
  bool taken = false;

  static Layout Bake(const ContentFiles& files, const GlyphSources& sources, std::vector<char32_t> characters,
                     FallbackFonts fallbacks) {
    // The characters are read here before the return moves them into the result, which keeps the
    // full list for a second bake with the fallback fonts.
    FontAssignment fonts = AssignGlyphs(files, sources, characters, "World text", fallbacks);
    return Layout{TextLayout::FromFonts(fonts.fonts), std::move(characters), std::move(fonts.deferred)};
  }
};

struct SceneRenderer::Impl {
  Impl(const ContentFiles& contentFiles, GlyphSources sources)
      : files(contentFiles), glyphSources(std::move(sources)), sprites(contentFiles) {}

  // Held by reference and read again when a label needs the fallback fonts, so the caller's object
  // has to outlive the renderer.
  const ContentFiles& files;
  GlyphSources glyphSources;

  std::optional<GlProgram> lit;
  std::optional<GlProgram> flat;
  std::map<MeshShape, GpuMesh> meshes;
  GLuint flatVao = 0;
  GLuint flatBuffer = 0;
  GLuint white = 0;
  GLuint fontTexture = 0;
  // Filled by LoadFont, which puts the block font in when a bake gives nothing; DrawText uses it
  // without a check.
  std::optional<TextLayout> font;
  std::vector<char32_t> inUse;
  std::vector<char32_t> deferred;
  SpriteTextures sprites;
  // Shared staging space for the flat helpers. Each fills it and ends with DrawFlat, which empties
  // it; vertices left behind would be drawn with the next item's texture and mode. Clearing keeps
  // the memory for the next batch.
  std::vector<FlatVertex> scratch;

  void UploadMeshes() {
    for (const MeshShape shape : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                                  MeshShape::Plane, MeshShape::Quad}) {
      const std::vector<MeshVertex> vertices = BuildPrimitive(shape);
      GpuMesh mesh;
      glGenVertexArrays(1, &mesh.vao);
      glGenBuffers(1, &mesh.buffer);
      glBindVertexArray(mesh.vao);
      // The buffer must be bound before the attribute pointers are set, because
      // glVertexAttribPointer records the buffer bound at that moment in the vertex array.
      glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                   GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      mesh.count = static_cast<GLsizei>(vertices.size());
      meshes[shape] = mesh;
    }
    // The flat buffer gets its layout here but no data. DrawFlat refills the same buffer object,
    // so this vertex array stays valid however large a batch is.
    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatBuffer);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glBindVertexArray(0);
  }

  void LoadFont(WorldTextBake::Layout baked) {
    font = std::move(baked.layout);
    inUse = std::move(baked.inUse);
    deferred = std::move(baked.deferred);
    // No layout means no font could be baked. Falling back here keeps `font` filled from the
    // constructor on.
    if (!font) {
      log::Warning("World text: no font bakes; labels use the built-in block font");
      font = TextLayout::BuiltIn();
    }
    // Zero on the first load; on a later one the old atlas is dropped, as its glyph positions no
    // longer match the new layout.
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    fontTexture = UploadTexture(font->AtlasWidth(), font->AtlasHeight(), 1, font->AtlasPixels().data());
    // Only after the upload, which reads these pixels. The layout itself stays, since labels still
    // need its glyph measures.
    font->ReleaseAtlasPixels();
  }

  // The atlas is made again with every font, once, before the first label that needs one is
  // drawn: a frame's hitch in a rare language beats a slower start for every player.
  void BakeWithFallbacks() {
    // The character list is moved into the bake and comes back in its result, so `inUse` is whole
    // again after LoadFont. `deferred` is replaced as well, and the texture name may change.
    LoadFont(WorldTextBake::Layout::Bake(files, glyphSources, std::move(inUse), FallbackFonts::Read));
  }

  // Sends what `scratch` holds through the unlit shader.
  void DrawFlat(GLuint texture, FlatMode mode) {
    // An empty batch costs no draw call, so helpers can call this without checking whether they
    // added anything. The flat program must already be in use, because glUniform1i sets the
    // current program's uniform.
    if (scratch.empty()) return;
    glUniform1i(flat->Uniform("u_mode"), mode);
    // Texture 0 stands for none: the white texel multiplies by one, leaving the plain vertex
    // colour.
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(FlatVertex)), scratch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size()));
    CountDraw(scratch.size() / 3);
    scratch.clear();
  }

  // Fills the viewport with a vertical gradient before anything else. With a background of 0.4 in
  // a channel, the top is 0.328 and the horizon 0.4 * 0.65 + 0.35 = 0.61. Depth testing, depth
  // writing and blending are left off, and Draw sets them again for the next passes.
  void DrawSky(const ViewCamera& camera) {
    glm::vec3 top;
    glm::vec3 horizon;
    if (camera.fromScene) {
      top = glm::vec3(camera.background) * 0.82f;
      horizon = glm::mix(glm::vec3(camera.background), glm::vec3(1.0f), 0.35f);
    } else {
      top = {0.36f, 0.62f, 0.92f};
      horizon = {0.82f, 0.92f, 1.0f};
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    flat->Use();
    // An identity matrix makes the corners clip-space positions, so -1 to 1 covers the viewport
    // whatever the camera does.
    glUniformMatrix4fv(flat->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
    AddQuad(scratch, {glm::vec3(-1, 1, 0), glm::vec3(1, 1, 0), glm::vec3(1, -1, 0), glm::vec3(-1, -1, 0)},
            glm::vec4(top, 1.0f));
    // AddQuad gives all corners one colour, so the lower vertices among the six just added are
    // recoloured and the rasterizer blends between the two.
    for (size_t i = scratch.size() - 6; i < scratch.size(); ++i) {
      if (scratch[i].position.y < 0.0f) scratch[i].color = glm::vec4(horizon, 1.0f);
    }
    DrawFlat(0, kTextured);
  }

  void SetLitUniforms(const ViewCamera& camera, const SceneLight& light) {
    lit->Use();
    glUniformMatrix4fv(lit->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
    glUniform3fv(lit->Uniform("u_toLight"), 1, glm::value_ptr(glm::normalize(light.toLight)));
    // The shader's diffuse term reaches 1 for a face turned straight to the light, so such a face
    // gets 0.75 of the light's colour on top of the ambient.
    glUniform3fv(lit->Uniform("u_lightColor"), 1, glm::value_ptr(light.color * 0.75f));
    glUniform3f(lit->Uniform("u_skyAmbient"), 0.46f, 0.48f, 0.52f);
    glUniform3f(lit->Uniform("u_groundAmbient"), 0.34f, 0.31f, 0.28f);
    glUniform3fv(lit->Uniform("u_cameraPosition"), 1, glm::value_ptr(camera.position));
    // The same horizon colour as in DrawSky. If the two drift apart, distant meshes fade to a
    // colour that no longer matches the sky behind them.
    const glm::vec3 fog = camera.fromScene ? glm::mix(glm::vec3(camera.background), glm::vec3(1.0f), 0.35f)
                                           : glm::vec3(0.82f, 0.92f, 1.0f);
    glUniform3fv(lit->Uniform("u_fogColor"), 1, glm::value_ptr(fog));
    // Per world unit: at 100 units the fog share is 1 - exp(-0.6), about 0.45.
    glUniform1f(lit->Uniform("u_fogDensity"), 0.006f);
  }

  // Needs SetLitUniforms first, as it sets only the values that differ between items. A shape
  // without an uploaded mesh is skipped.
  void DrawMesh(const DrawItem& item) {
    const auto found = meshes.find(item.shape);
    if (found == meshes.end()) return;
    glUniformMatrix4fv(lit->Uniform("u_model"), 1, GL_FALSE, glm::value_ptr(item.model));
    // Inverse transpose, so that normals stay at right angles under uneven scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(lit->Uniform("u_normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(lit->Uniform("u_color"), 1, glm::value_ptr(item.color));
    glBindVertexArray(found->second.vao);
    glDrawArrays(GL_TRIANGLES, 0, found->second.count);
    CountDraw(static_cast<uint64_t>(found->second.count) / 3);
  }

  // A soft dark disc on the ground below each opaque object, fading as it rises: cheaper
  // than a shadow map and reads just as well from a chase camera.
  void DrawBlobShadows(const DrawList& list) {
    // Opaque planes are the only surfaces that receive discs. The casts to MeshRenderer are
    // unchecked, so the opaque list may hold nothing but mesh items.
    std::vector<Bounds> grounds;
    for (const DrawItem& item : list.opaque) {
      if (item.shape == MeshShape::Plane) {
        grounds.push_back(static_cast<const MeshRenderer*>(item.component)->WorldBounds());
      }
    }
    if (grounds.empty()) return;
    for (const DrawItem& item : list.opaque) {
      if (item.shape == MeshShape::Plane || item.shape == MeshShape::Quad) continue;
      const Bounds bounds = static_cast<const MeshRenderer*>(item.component)->WorldBounds();
      const glm::vec3 low = bounds.Min();
      std::optional<float> groundY;
      for (const Bounds& ground : grounds) {
        const bool over = bounds.center.x >= ground.Min().x && bounds.center.x <= ground.Max().x &&
                          bounds.center.z >= ground.Min().z && bounds.center.z <= ground.Max().z;
        const float top = ground.Max().y;
        // Picks the highest plane under the object's centre. The 0.05 tolerance lets an object
        // sunk slightly into the ground keep its shadow, while planes further above its lowest
        // point are passed over.
        if (over && top <= low.y + 0.05f && (!groundY || top > *groundY)) groundY = top;
      }
      if (!groundY) continue;
      const float height = low.y - *groundY;
      // Fades in a straight line to nothing at 4 units up, while the radius grows. At height 1 the
      // strength is 0.38 * 0.75 = 0.285, and an extent of 0.5 gives a radius of 0.5 * 1.5 = 0.75.
      const float strength = 0.38f * std::clamp(1.0f - height / 4.0f, 0.0f, 1.0f);
      if (strength <= 0.0f) continue;
      const float radius = std::max(bounds.extents.x, bounds.extents.z) * (1.35f + height * 0.15f);
      // The small lift, together with the polygon offset Draw sets around this pass, keeps the
      // disc from flickering against the ground it lies on.
      const glm::vec3 c(bounds.center.x, *groundY + 0.01f, bounds.center.z);
      AddQuad(scratch,
              {c + glm::vec3(-radius, 0, radius), c + glm::vec3(radius, 0, radius), c + glm::vec3(radius, 0, -radius),
               c + glm::vec3(-radius, 0, -radius)},
              glm::vec4(0.05f, 0.05f, 0.12f, strength));
    }
    // All discs go out in one call, since they share a mode and need no texture.
    DrawFlat(0, kSoftDisc);
  }

  void DrawSprite(const DrawItem& item) {
    const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
    // Without a path the sprite becomes a plain rectangle in its own colour, through the white
    // texture.
    const GLuint texture = sprite.SpritePath().empty() ? 0 : sprites.Get(sprite.SpritePath(), sprite.Object().Name());
    auto at = [&](float x, float y) { return glm::vec3(item.model * glm::vec4(x, y, 0.0f, 1.0f)); };
    // A unit square around the origin, which the item's model matrix sizes and places.
    AddQuad(scratch, {at(-0.5f, 0.5f), at(0.5f, 0.5f), at(0.5f, -0.5f), at(-0.5f, -0.5f)}, item.color);
    DrawFlat(texture, kTextured);
  }

  void DrawText(const DrawItem& item) {
    const auto& text = static_cast<const WorldText&>(*item.component);
    // Must come before Layout: a new bake replaces both the glyph positions in the atlas and the
    // texture, so quads laid out earlier would show the wrong glyphs.
    if (ShowsAny(text.Text(), deferred)) BakeWithFallbacks();
    const float size = text.FontSize();
    for (const GlyphQuad& glyph : font->Layout(text.Text(), text.Alignment())) {
      // Layout measures in line heights, so the font size scales the quads to the label's own
      // space before the model matrix places them.
      auto at = [&](float x, float y) { return glm::vec3(item.model * glm::vec4(x * size, y * size, 0.0f, 1.0f)); };
      AddQuad(scratch,
              {at(glyph.min.x, glyph.max.y), at(glyph.max.x, glyph.max.y), at(glyph.max.x, glyph.min.y),
               at(glyph.min.x, glyph.min.y)},
              item.color, glyph.uvMin, glyph.uvMax);
    }
    DrawFlat(fontTexture, kCoverage);
  }

  // Builds a camera-facing square for each particle from the view's right and up axes. One system
  // is one batch, so its particles blend in the order they are stored.
  void DrawParticles(const DrawItem& item, const ViewCamera& camera) {
    const glm::vec3 right = CameraAxis(camera.view, 0);
    const glm::vec3 up = CameraAxis(camera.view, 1);
    for (const Particle& particle : static_cast<const ParticleSystem&>(*item.component).Particles()) {
      const float half = particle.size * 0.5f;
      const glm::vec3 p = particle.position;
      // Fading out over the last part of its life reads better than popping out of sight.
      glm::vec4 color = particle.color;
      // Full alpha until 30% of the lifetime is left, then a straight fade. With a lifetime of 2
      // and an age of 1.7, that is 0.3 / 0.6 = 0.5.
      color.a *= std::clamp((particle.lifetime - particle.age) / (0.3f * particle.lifetime), 0.0f, 1.0f);
      AddQuad(scratch,
              {p + (up - right) * half, p + (up + right) * half, p + (right - up) * half, p - (right + up) * half},
              color);
    }
    DrawFlat(0, kSoftDisc);
  }

  // Builds a ribbon that turns its flat side to the camera: each point becomes a pair of edge
  // vertices, and neighbouring pairs are joined by two triangles.
  void DrawTrail(const DrawItem& item, const ViewCamera& camera) {
    const auto& trail = static_cast<const TrailRenderer&>(*item.component);
    const std::vector<TrailPoint>& points = trail.Points();
    // The floor keeps the division by lifetime below defined when the trail's time is zero.
    const float lifetime = std::max(trail.Time(), 1e-3f);
    std::vector<std::array<FlatVertex, 2>> edges;
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec3 p = points[i].position;
      // The direction runs from the previous point to the next one. At either end the point itself
      // stands in for the missing neighbour, and a lone point gives a zero vector.
      const glm::vec3 tangent = points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
      glm::vec3 side = glm::cross(tangent, camera.position - p);
      // The cross product vanishes when neighbours coincide or the trail runs straight at the
      // camera. Normalizing it would divide by zero, so the point is left out and the ribbon joins
      // the points around it.
      if (glm::length(side) < 1e-6f) continue;
      // Narrower and fainter with age, so the ribbon tapers away behind the mover.
      const float youth = std::clamp(1.0f - points[i].age / lifetime, 0.0f, 1.0f);
      // Half the width to either side, shrinking to 30% with age. A width of 1 at youth 0.5 gives
      // 0.5 * 0.65 = 0.325.
      side = glm::normalize(side) * (trail.Width() * 0.5f * (0.3f + 0.7f * youth));
      glm::vec4 color = trail.Color();
      color.a *= youth;
      edges.push_back({FlatVertex{p + side, {0.5f, 0.5f}, color}, FlatVertex{p - side, {0.5f, 0.5f}, color}});
    }
    // Written as i + 1 so that an empty list ends the loop at once; size() - 1 would wrap round to
    // a huge number.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
      scratch.insert(scratch.end(), {edges[i][0], edges[i + 1][0], edges[i + 1][1], edges[i][0], edges[i + 1][1],
                                     edges[i][1]});
    }
    DrawFlat(0, kTextured);
  }
};

WorldTextBake WorldTextBake::Start(const ContentFiles& files, const GlyphSources& glyphs, GlyphScan characters) {
  // The task holds its own copies of the files and glyph sources, so the caller's may go away.
  // Waiting for the character scan happens inside the task, and share() lets copies of the bake
  // read one result.
  return WorldTextBake(std::async(OffThread(), [files, glyphs, characters = std::move(characters)] {
                         return std::make_shared<Layout>(
                             Layout::Bake(files, glyphs, characters.get(), FallbackFonts::Deferred));
                       }).share());
}

SceneRenderer::SceneRenderer(const ContentFiles& files, const SceneRendererSettings& settings)
    : impl_(std::make_unique<Impl>(files, settings.glyphs)) {
  impl_->lit = GlProgram::Build("lit", kLitVertex, kLitFragment);
  impl_->flat = GlProgram::Build("flat", kFlatVertex, kFlatFragment);
  impl_->UploadMeshes();
  const uint8_t white[4] = {255, 255, 255, 255};
  impl_->white = UploadTexture(1, 1, 4, white);
  // A bake started early is taken, waiting if it is not done; a second renderer of the same
  // settings, or one without any, bakes here.
  WorldTextBake::Layout* baked = settings.bake ? settings.bake->layout_.get().get() : nullptr;
  // The exchange marks the bake as taken and tells whether it already was, so only the first
  // renderer moves the layout out.
  if (baked && !std::exchange(baked->taken, true)) {
    impl_->LoadFont(std::move(*baked));
  } else {
    impl_->LoadFont(WorldTextBake::Layout::Bake(files, settings.glyphs, GlyphsInUse(files, settings.glyphs),
                                                FallbackFonts::Deferred));
  }
  // A sampler uniform stays with its program, so once is enough. Draw makes texture unit 0 active
  // to match.
  if (impl_->flat) {
    impl_->flat->Use();
    glUniform1i(impl_->flat->Uniform("u_texture"), 0);
  }
}

// The deletes need the GL context to be current still. This body runs before `impl_` and its
// remaining members are destroyed.
SceneRenderer::~SceneRenderer() {
  for (auto& [shape, mesh] : impl_->meshes) {
    glDeleteBuffers(1, &mesh.buffer);
    glDeleteVertexArrays(1, &mesh.vao);
  }
  glDeleteBuffers(1, &impl_->flatBuffer);
  glDeleteVertexArrays(1, &impl_->flatVao);
  glDeleteTextures(1, &impl_->white);
  glDeleteTextures(1, &impl_->fontTexture);
}

bool SceneRenderer::Ready() const { return impl_->lit && impl_->flat; }

Viewport SceneRenderer::Draw(const Scene& scene, int drawableWidth, int drawableHeight) {
  const Viewport viewport = Letterbox(drawableWidth, drawableHeight);
  // glClear obeys the scissor box and the depth mask but not the viewport. Both are reset first so
  // that the whole drawable is cleared, which also paints the letterbox bars black.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth, drawableHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!Ready() || viewport.width <= 0) return viewport;
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glActiveTexture(GL_TEXTURE0);

  const ViewCamera camera = ViewCameraFor(scene, viewport.Aspect());
  const DrawList list = CollectDrawList(scene, camera.position, camera.cullingMask);
  Impl& r = *impl_;
  r.DrawSky(camera);

  // Opaque: depth on, no blending. Both faces are drawn, so planes and quads show from
  // either side and odd (mirrored) scales need no special case.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  const SceneLight light = FindLight(scene);
  r.SetLitUniforms(camera, light);
  for (const DrawItem& item : list.opaque) r.DrawMesh(item);

  glEnable(GL_BLEND);
  // Alpha has its own factors so that blending does not thin out what is stored: half-transparent
  // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // From here on items are still tested against opaque depth but write none, so blended items
  // cannot hide one another.
  glDepthMask(GL_FALSE);
  r.flat->Use();
  // Replaces the identity matrix DrawSky left in this program.
  glUniformMatrix4fv(r.flat->Uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  r.DrawBlobShadows(list);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Blended meshes cull their back faces, so a ghost shows its near side once rather than
  // both sides stacked. Primitives wind clockwise as seen from outside in a left-handed world.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  for (const DrawItem& item : list.blended) {
    switch (item.kind) {
      case DrawKind::Mesh:
        r.SetLitUniforms(camera, light);
        glEnable(GL_CULL_FACE);
        r.DrawMesh(item);
        glDisable(GL_CULL_FACE);
        // SetLitUniforms switched programs. The other cases expect the flat one, which still holds
        // its view-projection from before the loop.
        r.flat->Use();
        break;
      case DrawKind::Sprite: r.DrawSprite(item); break;
      case DrawKind::Text: r.DrawText(item); break;
      case DrawKind::Particles: r.DrawParticles(item, camera); break;
      case DrawKind::Trail: r.DrawTrail(item, camera); break;
    }
  }
  // Depth writing and blending go back to their opaque settings for whatever draws next in this
  // context.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return viewport;
}

}  // namespace engine
