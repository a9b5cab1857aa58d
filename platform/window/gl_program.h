#pragma once
// Shader programs. Sources are written once in the subset that desktop GL 3.3 core and GL ES
// 3.0 share; the version line (and the default precision ES wants) is put in front at load,
// for the context actually running.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/window/gl_api.h"

namespace engine {

enum class GlslDialect { Desktop330, Es300 };

// The dialect of the current context.
GlslDialect CurrentGlslDialect();
std::string WithVersionLine(std::string_view body, GlslDialect dialect);

class GlProgram {
 public:
  // Nothing, with a log line naming `name` and the compiler's message, when it does not build.
  static std::optional<GlProgram> Build(std::string_view name, std::string_view vertexBody,
                                        std::string_view fragmentBody);
  GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept {
    std::swap(id_, other.id_);
    return *this;
  }
  GlProgram(const GlProgram&) = delete;
  ~GlProgram();

  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  explicit GlProgram(GLuint id) : id_(id) {}
  GLuint id_ = 0;
};

}  // namespace engine
