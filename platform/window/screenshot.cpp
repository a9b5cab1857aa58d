#include "platform/window/screenshot.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/window/gl_api.h"
#include <stb_image_write.h>

#include "platform/scene/log.h"

namespace engine {

bool SaveBackBuffer(const std::string& path, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  // The same calls on desktop GL, ES 3.0 and WebGL2: GL_BACK is the one colour buffer ES lets
  // the default framebuffer be read from, and GL_RGBA with GL_UNSIGNED_BYTE the one format and
  // type every ES implementation reads back.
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
  // Written through our own file, so that a failure can say why (stb only says that it failed).
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    log::Error("screenshot could not be written to " + path + ": " + std::strerror(errno));
    return false;
  }
  const auto append = [](void* to, void* data, int size) {
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(to));
  };
  const bool encoded = stbi_write_png_to_func(append, file, width, height, 4, flipped.data(), static_cast<int>(row));
  const bool written = !std::ferror(file);
  const int writeError = errno;
  if (std::fclose(file) != 0 || !encoded || !written) {
    log::Error("screenshot could not be written to " + path + ": " +
               (encoded ? std::strerror(writeError) : "the image could not be encoded"));
    return false;
  }
  log::Info("screenshot written to " + path);
  return true;
}

}  // namespace engine
