#include "platform/window/gl_textures.h"

#include <stb_image.h>

#include "platform/data/content.h"
#include "platform/scene/log.h"

namespace engine {

GLuint UploadTexture(int width, int height, int channels, const uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Mipmaps keep labels and sprites smooth when they are far away and small on screen.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint UploadCoverageAsAlpha(int width, int height, const uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

SpriteTextures::~SpriteTextures() {
  for (const auto& [path, texture] : textures_) {
    if (texture) glDeleteTextures(1, &texture);
  }
}

GLuint SpriteTextures::Get(const std::string& path, const std::string& owner) {
  if (const auto found = textures_.find(path); found != textures_.end()) return found->second;
  GLuint texture = 0;
  const auto bytes = files_.Read(path, ".png");
  if (!bytes) {
    log::Warning("sprite " + path + " not found; drawing a plain quad of its colour", owner);
  } else {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                            static_cast<int>(bytes->size()), &width, &height, &channels, 4);
    if (!pixels) {
      log::Warning("sprite " + path + " is not a readable image (" + stbi_failure_reason() +
                       "); drawing a plain quad of its colour",
                   owner);
    } else {
      texture = UploadTexture(width, height, 4, pixels);
      stbi_image_free(pixels);
    }
  }
  textures_.emplace(path, texture);
  return texture;
}

}  // namespace engine
