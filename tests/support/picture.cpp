/*
 * Decodes a PNG into one row-by-row buffer of four bytes a pixel, which the colour queries then
 * index directly.
 */
#include "tests/support/picture.h"

#include <algorithm>

#include <stb_image.h>

namespace engine::testing {

Picture Picture::Read(const std::filesystem::path& png) {
  Picture picture;
  int channels = 0;
  // The last argument makes stb_image deliver RGBA whatever the file holds; `channels` only
  // receives the file's own count.
  if (unsigned char* pixels = stbi_load(png.string().c_str(), &picture.width, &picture.height, &channels, 4)) {
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
  } else {
    picture.width = 0;
    picture.height = 0;
  }
  return picture;
}

// Needs a picture that is not empty. Fractions are cut off before clamping: in a picture 10 wide,
// x = 12.7 becomes 12, then 9.
glm::vec3 Picture::At(glm::vec2 p) const {
  const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
  const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
  const unsigned char* px = &rgba[static_cast<size_t>((y * width + x) * 4)];
  return glm::vec3(px[0], px[1], px[2]) / 255.0f;
}

// Alpha is ignored, and a pixel counts once however many channels differ: one odd pixel in four
// gives 0.25.
double Picture::Varied() const {
  int differing = 0;
  for (int i = 1; i < width * height; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (rgba[static_cast<size_t>(i * 4 + c)] != rgba[static_cast<size_t>(c)]) {
        ++differing;
        break;
      }
    }
  }
  return width * height > 0 ? static_cast<double>(differing) / (width * height) : 0.0;
}

}  // namespace engine::testing
