#include "platform/window/gl_textures.h"

#include <algorithm>
#include <vector>

#include "platform/data/content.h"
#include "platform/render/texture.h"
#include "platform/scene/log.h"

namespace engine {

namespace {

// The next smaller mipmap level of `source`: each texel the rounded mean of the 2 x 2 above it
// (the last row or column counted twice where a size is odd).
std::vector<uint8_t> HalfLevel(const uint8_t* source, int width, int height, int channels) {
  const int halfWidth = std::max(1, width / 2);
  const int halfHeight = std::max(1, height / 2);
  std::vector<uint8_t> half(static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight) * static_cast<size_t>(channels));
  const auto at = [&](int x, int y, int c) {
    // The clamp matters once a side is down to 1 texel: column 2 * 0 + 1 = 1 is pulled back to 0,
    // so the single column counts twice.
    return source[(static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                   static_cast<size_t>(std::min(x, width - 1))) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
  };
  for (int y = 0; y < halfHeight; ++y) {
    for (int x = 0; x < halfWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        // Adding 2 before the division rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4
        // gives 11 where 43 / 4 would give 10.
        half[(static_cast<size_t>(y) * static_cast<size_t>(halfWidth) + static_cast<size_t>(x)) * static_cast<size_t>(channels) +
             static_cast<size_t>(c)] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

}  // namespace

GLuint UploadTexture(int width, int height, int channels, const uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel row of 5 texels would
  // be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Any channel count other than 1 is taken as RGBA, so the pixels must then hold 4 bytes each.
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Mipmaps keep labels and sprites smooth when they are far away and small on screen. They
  // are made here rather than by glGenerateMipmap, which a software GL answers by compiling a
  // shader per format on first use: a fifth of the start-up before the first frame.
  std::vector<uint8_t> level;
  const uint8_t* above = pixels;
  // The chain has to reach 1 x 1, or the mipmapped filter below would find the texture incomplete.
  // An 8 x 2 image gets levels of 4 x 1, 2 x 1 and 1 x 1.
  for (int index = 1; width > 1 || height > 1; ++index) {
    // `above` may point into `level` itself; HalfLevel fills a separate vector first, so the old
    // texels last until they have been read.
    level = HalfLevel(above, width, height, channels);
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    glTexImage2D(GL_TEXTURE_2D, index, internal, width, height, 0, format, GL_UNSIGNED_BYTE, level.data());
    above = level.data();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint UploadCoverage(int width, int height, const uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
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
    std::string why;
    if (const auto image = DecodePng(*bytes, why)) {
      texture = UploadTexture(image->Width(), image->Height(), 4, image->Rgba().data());
    } else {
      log::Warning("sprite " + path + " is not a readable image (" + why + "); drawing a plain quad of its colour", owner);
    }
  }
  // A failure is stored as 0, so a bad path is read and warned about once, naming the first owner
  // that asked. The map keeps ownership of the texture, and callers must not delete it.
  textures_.emplace(path, texture);
  return texture;
}

}  // namespace engine
