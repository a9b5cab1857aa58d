#include "platform/window/draw_data_renderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/window/draw_counts.h"
#include "platform/window/gl_program.h"

namespace engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// The glyph atlas is one coverage channel, which the shader reads as the alpha of white: what a
// texture swizzle did at upload before, but WebGL2 has no swizzle, and an RGBA copy of the atlas
// would take four times its memory.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_coverage;
out vec4 fragColor;
void main() {
  vec4 texel = texture(u_texture, v_uv);
  if (u_coverage) texel = vec4(1.0, 1.0, 1.0, texel.r);
  fragColor = v_color * texel;
}
)";

// The state Render changes, as it was before, to be put back after. It is what the library's
// OpenGL3 backend kept, less what ES 3.0 lacks or nothing here ever changes: the polygon mode
// (desktop only; always fill), primitive restart (never enabled), the sampler object on unit 0
// (none is ever bound) and the clip origin (desktop only).
struct SavedState {
  GLint program = 0;
  GLint activeTexture = 0;
  GLint texture = 0;  // on unit 0
  GLint arrayBuffer = 0;
  GLint vertexArray = 0;
  GLint viewport[4] = {};
  GLint scissorBox[4] = {};
  GLint blendSrcRgb = 0;
  GLint blendDstRgb = 0;
  GLint blendSrcAlpha = 0;
  GLint blendDstAlpha = 0;
  GLint blendEquationRgb = 0;
  GLint blendEquationAlpha = 0;
  GLboolean blend = GL_FALSE;
  GLboolean cullFace = GL_FALSE;
  GLboolean depthTest = GL_FALSE;
  GLboolean stencilTest = GL_FALSE;
  GLboolean scissorTest = GL_FALSE;

  // Leaves unit 0 the active texture unit.
  static SavedState Take() {
    SavedState s;
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEquationAlpha);
    s.blend = glIsEnabled(GL_BLEND);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    return s;
  }

  void Restore() const {
    glUseProgram(static_cast<GLuint>(program));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    Set(GL_BLEND, blend);
    Set(GL_CULL_FACE, cullFace);
    Set(GL_DEPTH_TEST, depthTest);
    Set(GL_STENCIL_TEST, stencilTest);
    Set(GL_SCISSOR_TEST, scissorTest);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  }

  static void Set(GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); }
};

}  // namespace

struct DrawDataRenderer::Impl {
  std::optional<GlProgram> program;
  GLint projection = -1;
  GLint texture = -1;
  GLint coverage = -1;
  GLuint vertexArray = 0;
  GLuint vertices = 0;
  GLuint indices = 0;

  // The vertex layout with the first vertex at `first`: where the library gives a command a
  // vertex offset (a list past 65536 vertices with 16-bit indices) the attributes move instead of
  // the indices, as glDrawElementsBaseVertex is neither in ES 3.0 nor in WebGL2.
  static void PointAttributesAt(unsigned int first) {
    const auto at = [first](size_t member) {
      return reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(ImDrawVert) + member);
    };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
  }

  // Blending over what is drawn, no culling, depth or stencil, a scissor per command, and a
  // projection from the display's pixels (top-left origin, y down) to clip space.
  void SetUp(const ImDrawData& data, int width, int height) const {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    const float left = data.DisplayPos.x;
    const float right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y;
    const float bottom = data.DisplayPos.y + data.DisplaySize.y;
    const float ortho[4][4] = {
        {2.0f / (right - left), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (top - bottom), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f},
    };
    program->Use();
    glUniformMatrix4fv(projection, 1, GL_FALSE, &ortho[0][0]);
    glUniform1i(texture, 0);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
  }
};

DrawDataRenderer::DrawDataRenderer() : impl_(std::make_unique<Impl>()) {
  impl_->program = GlProgram::Build("UI draw lists", kVertex, kFragment);
  if (!impl_->program) return;
  impl_->projection = impl_->program->Uniform("u_projection");
  impl_->texture = impl_->program->Uniform("u_texture");
  impl_->coverage = impl_->program->Uniform("u_coverage");
  const SavedState saved = SavedState::Take();
  glGenVertexArrays(1, &impl_->vertexArray);
  glGenBuffers(1, &impl_->vertices);
  glGenBuffers(1, &impl_->indices);
  // The element buffer is the vertex array's own state, bound once here for good.
  glBindVertexArray(impl_->vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->indices);
  for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
  Impl::PointAttributesAt(0);
  saved.Restore();
}

DrawDataRenderer::~DrawDataRenderer() {
  glDeleteBuffers(1, &impl_->indices);
  glDeleteBuffers(1, &impl_->vertices);
  glDeleteVertexArrays(1, &impl_->vertexArray);
}

bool DrawDataRenderer::Ready() const { return impl_->program.has_value(); }

void DrawDataRenderer::Render(const ImDrawData& data, GLuint coverageTexture) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (!Ready() || width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  const SavedState saved = SavedState::Take();
  impl_->SetUp(data, width, height);
  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  const ImVec2 offset = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  GLuint boundTexture = 0;
  bool anyBound = false;
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    unsigned int first = 0;
    Impl::PointAttributesAt(first);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      // The UI adds no callbacks, and has no state of its own for one to reset.
      if (command.UserCallback || command.ElemCount == 0) continue;
      // The clip rectangle in framebuffer pixels; GL counts the scissor's rows from the bottom.
      const ImVec2 clipMin((command.ClipRect.x - offset.x) * scale.x, (command.ClipRect.y - offset.y) * scale.y);
      const ImVec2 clipMax((command.ClipRect.z - offset.x) * scale.x, (command.ClipRect.w - offset.y) * scale.y);
      if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
      glScissor(static_cast<GLint>(clipMin.x), static_cast<GLint>(static_cast<float>(height) - clipMax.y),
                static_cast<GLsizei>(clipMax.x - clipMin.x), static_cast<GLsizei>(clipMax.y - clipMin.y));
      const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(command.GetTexID()));
      if (!anyBound || texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(impl_->coverage, texture == coverageTexture ? 1 : 0);
        boundTexture = texture;
        anyBound = true;
      }
      if (command.VtxOffset != first) {
        first = command.VtxOffset;
        Impl::PointAttributesAt(first);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), kIndexType,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(command.IdxOffset) * sizeof(ImDrawIdx)));
      CountDraw(command.ElemCount / 3);
    }
  }
  saved.Restore();
}

}  // namespace engine
