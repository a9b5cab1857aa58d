// Draws the two images of the on-screen joystick as white PNGs with alpha, so the UI colour
// tints them: the base, a ring with a faint fill, and the knob, a disc with a soft rim and a
// highlight towards the top.

#include <algorithm>
#include <cmath>

#include "tools/common/png_folder.h"
#include "tools/common/sprite_design.h"

namespace {

using tools::DesignPixel;
using tools::Smooth;

constexpr int kSize = 256;

DesignPixel Base(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r > 1.0f) return {1.0f, 0.0f};
  // A bright ring near the edge over a faint disc, fading a little towards the centre.
  const float ring = r > 0.86f && r <= 0.98f ? 0.85f : 0.0f;
  const float fill = 0.18f + 0.10f * r;
  return {1.0f, std::max(ring, fill)};
}

DesignPixel Knob(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r > 0.98f) return {1.0f, 0.0f};
  // Lit from above: brighter in the upper half, a darker rim to lift it off the base.
  const float light = 0.80f + 0.20f * Smooth(-0.6f, 0.8f, y);
  const float rim = 1.0f - 0.25f * Smooth(0.80f, 0.98f, r);
  return {light * rim, 1.0f};
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv,
                               {{"JoystickBase", kSize, kSize, tools::DrawDesign(kSize, Base)},
                                {"JoystickKnob", kSize, kSize, tools::DrawDesign(kSize, Knob)}});
}
