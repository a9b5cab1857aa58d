/*
 * Builds a program from two shader bodies: each gets the running context's version line and is
 * compiled, then the pair is linked. A failed compile or link logs the driver's message and frees
 * the objects made so far. Building and destroying both need a current GL context.
 */
#include "platform/window/gl_program.h"

#include <vector>

#include "platform/scene/log.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the closing zero in the length and gives 0 for no log; the one zeroed byte then
  // still reads as an empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view body) {
  const std::string source = WithVersionLine(body, CurrentGlslDialect());
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("shader " + std::string(name) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlslDialect CurrentGlslDialect() { return DesktopGlContext() ? GlslDialect::Desktop330 : GlslDialect::Es300; }

// GLSL wants #version before any other code, so a body must not bring its own.
std::string WithVersionLine(std::string_view body, GlslDialect dialect) {
  // Desktop GLSL accepts precision qualifiers and ignores them; ES fragment shaders need one.
  std::string source = dialect == GlslDialect::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
  source += "precision highp float;\n";
  source += body;
  return source;
}

std::optional<GlProgram> GlProgram::Build(std::string_view name, std::string_view vertexBody,
                                          std::string_view fragmentBody) {
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexBody);
  const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
  // Tested after both compiles, so one run logs the errors of both stages. GL ignores deleting 0,
  // the id of a failed stage.
  if (!vertex || !fragment) {
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return std::nullopt;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here; GL frees them with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("shader " + std::string(name) + " does not link: " + InfoLog(program, true));
    glDeleteProgram(program);
    return std::nullopt;
  }
  return GlProgram(program);
}

GlProgram::~GlProgram() {
  // A moved-from program holds 0.
  if (id_) glDeleteProgram(id_);
}

}  // namespace engine
