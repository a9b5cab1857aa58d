#pragma once
// A PNG that a test had written, read back to judge it by its pixels: RGBA, 8 bits a channel,
// rows from the top.

#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  // Empty (0 x 0) when the file is missing or holds no PNG.
  static Picture Read(const std::filesystem::path& png);
  // The colour (0..1) of the pixel at p, x from the left and y from the top, clamped to the
  // picture's edges.
  glm::vec3 At(glm::vec2 p) const;
  // The share of pixels that differ from the first one: near 0 for a picture of one colour.
  double Varied() const;
};

}  // namespace engine::testing
