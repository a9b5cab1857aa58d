#include "platform/window/screenshot.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/scene/log.h"

namespace engine {

bool SaveBackBuffer(const std::string& path, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL counts rows from the bottom, images from the top.
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                pixels.data() + static_cast<size_t>(height - 1 - y) * row, row);
  }
  // The window has no use for alpha; a PNG viewer would show holes where blending left some.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
    log::Error("screenshot could not be written to " + path);
    return false;
  }
  log::Info("screenshot written to " + path);
  return true;
}

}  // namespace engine
