#pragma once
// Pixels the engine keeps on the CPU side: RGBA, 8 bits a channel, rows from the top. What
// the game copies, recolours and reads back; the window host uploads what it draws itself.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Resources;

class Texture {
 public:
  // Transparent black pixels of that size.
  Texture(int width, int height);
  // `rgba` holds width × height × 4 bytes.
  Texture(int width, int height, std::vector<uint8_t> rgba);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Colours with components 0..1; (0, 0) is the top left pixel.
  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const glm::vec4& color);
  const std::vector<uint8_t>& Rgba() const { return rgba_; }

 private:
  size_t Offset(int x, int y) const;

  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};

// PNG bytes as a texture; null, with `why` set, when they are no readable PNG.
std::shared_ptr<const Texture> DecodePng(std::string_view bytes, std::string& why);
// PNG files of the content as textures ("Sprites/JoystickKnob").
std::shared_ptr<const Texture> LoadTexture(Resources& resources, std::string_view path);

}  // namespace engine
