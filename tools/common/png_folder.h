#pragma once
// The command line the image generators share: one argument, the folder the PNG files go to,
// made when missing. Each image is written there as NAME.png, RGBA, rows top first.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace tools {

struct RgbaImage {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // width × height × 4 bytes
};

// Returns the process's exit code: 0 when every file was written, 2 for a wrong command line,
// 1 when the folder or a file could not be written.
inline int WritePngFolder(int argc, char** argv, const std::vector<RgbaImage>& images) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  for (const RgbaImage& image : images) {
    const std::filesystem::path file = folder / (image.name + ".png");
    if (stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace tools
