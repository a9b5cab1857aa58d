/*
 * Keeps RGBA bytes in one flat array and fills such arrays from PNG data. Both pixel accessors go
 * through the same offset, so the layout is decided in one place. Loading reads the bytes, decodes
 * them and returns a shared read-only texture, or logs an error and returns null.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include <stb_image.h>

#include "platform/data/resources.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

uint8_t ToByte(float component) {
  return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height)
    : Texture(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  assert(width >= 0 && height >= 0 && rgba_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

size_t Texture::Offset(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  // In a texture 4 pixels wide, (1, 2) gives (2 * 4 + 1) * 4 = 36. Widening before the
  // multiplication keeps it out of int range limits.
  return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  const uint8_t* pixel = &rgba_[Offset(x, y)];
  return glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  uint8_t* pixel = &rgba_[Offset(x, y)];
  for (int i = 0; i < 4; ++i) pixel[i] = ToByte(color[i]);
}

std::shared_ptr<const Texture> DecodePng(std::string_view bytes, std::string& why) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes the decoder expand its output to RGBA, so the copy below uses 4 and not
  // `channels`, which reports the source's own count.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &width, &height, &channels, 4);
  if (!pixels) {
    why = stbi_failure_reason();
    return nullptr;
  }
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return std::make_shared<const Texture>(width, height, std::move(rgba));
}

std::shared_ptr<const Texture> LoadTexture(Resources& resources, std::string_view path) {
  const auto bytes = resources.Files().Read(path, ".png");
  if (!bytes) {
    log::Error("texture " + std::string(path) + " not found");
    return nullptr;
  }
  std::string why;
  auto texture = DecodePng(*bytes, why);
  if (!texture) log::Error("texture " + std::string(path) + " is not a readable PNG (" + why + ")");
  return texture;
}

}  // namespace engine
