#pragma once
// Textures: uploading pixels, and the sprite images named by content paths, each decoded
// once. A sprite that is missing or not an image is said once, naming the path, and then
// draws as a plain quad of its colour.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/window/gl_api.h"

namespace engine {

class ContentFiles;

// `channels` is 1 (coverage, read as red) or 4 (RGBA); rows from the top.
GLuint UploadTexture(int width, int height, int channels, const uint8_t* pixels);
// One byte of coverage per pixel (GL_R8, read as red), for a shader that takes red as the alpha
// of white: a quarter of the memory of an RGBA copy, and no texture swizzle, which WebGL2 lacks.
// No mipmaps: UI text is drawn near its baked size.
GLuint UploadCoverage(int width, int height, const uint8_t* pixels);

class SpriteTextures {
 public:
  explicit SpriteTextures(const ContentFiles& files) : files_(files) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // 0 when the sprite cannot be had; `owner` names who asked, for the log line.
  GLuint Get(const std::string& path, const std::string& owner);

 private:
  const ContentFiles& files_;
  std::unordered_map<std::string, GLuint> textures_;  // 0 for a path already found missing
};

}  // namespace engine
