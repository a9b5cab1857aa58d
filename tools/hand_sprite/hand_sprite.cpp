// Draws the hand of the first level's gesture hint: a hand seen from behind, the index finger
// pointing up onto the screen as if pressing it, the other fingers curled. White with a dark
// outline, so that it reads over the bright track and the darker sky alike; the UI colour can
// still tint the white. The fingertip, where the hand touches, is at the top centre of the image
// (x 0.5, y 0.97 of it), which is where the HUD places and scales it.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/common/png_folder.h"
#include "tools/common/sprite_design.h"

namespace {

using tools::DesignPixel;

constexpr int kSize = 256;
constexpr float kOutline = 0.06f;  // of the half size
constexpr float kCrease = 0.025f;  // the lines between the curled fingers
constexpr float kInk = 0.12f;      // luminance of the outline and creases
constexpr float kSkin = 1.0f;
constexpr float kShade = 0.16f;    // how much darker the far side of the hand is

struct Point {
  float x, y;
};

// Signed distances, negative inside.
float Capsule(Point p, Point a, Point b, float radius) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - radius;
}

float RoundedBox(Point p, Point centre, Point half, float radius) {
  const float qx = std::abs(p.x - centre.x) - half.x + radius;
  const float qy = std::abs(p.y - centre.y) - half.y + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The index finger up the middle, its tip at the top; the knuckles of the three curled fingers
// along the palm's top to its right, the thumb folded on the left, the palm and the cuff below.
constexpr float kFingerRadius = 0.17f;
constexpr Point kFingerTip{0.0f, 0.95f - kFingerRadius};
constexpr std::array<Point, 3> kKnuckles{{{0.31f, -0.1f}, {0.53f, -0.16f}, {0.7f, -0.3f}}};
constexpr float kKnuckleRadius = 0.16f;

float Finger(Point p) { return Capsule(p, {0.0f, -0.3f}, kFingerTip, kFingerRadius); }
float Knuckle(Point p, size_t i) { return std::hypot(p.x - kKnuckles[i].x, p.y - kKnuckles[i].y) - kKnuckleRadius; }
float Thumb(Point p) { return Capsule(p, {-0.16f, -0.56f}, {-0.33f, -0.2f}, 0.13f); }
float Palm(Point p) { return RoundedBox(p, {0.24f, -0.46f}, {0.44f, 0.36f}, 0.26f); }
float Cuff(Point p) { return RoundedBox(p, {0.24f, -0.93f}, {0.34f, 0.14f}, 0.05f); }

float Hand(Point p) {
  float d = std::min({Finger(p), Thumb(p), Palm(p), Cuff(p)});
  for (size_t i = 0; i < kKnuckles.size(); ++i) d = std::min(d, Knuckle(p, i));
  return d;
}

DesignPixel Design(float x, float y) {
  const Point p{x, y};
  const float d = Hand(p);
  if (d > 0.0f) return {1.0f, 0.0f};
  if (d > -kOutline) return {kInk, 1.0f};
  // Creases part what lies in front from what lies behind: the thumb from the palm, the curled
  // fingers from the palm they fold over and each from the next, the finger from the knuckles.
  bool crease = std::abs(Thumb(p)) < kCrease || (std::abs(Finger(p)) < kCrease && y > -0.1f);
  for (size_t i = 0; i < kKnuckles.size(); ++i) {
    const bool behindAnother = (i > 0 && Knuckle(p, i - 1) < 0.0f) || Finger(p) < 0.0f;
    if (std::abs(Knuckle(p, i)) < kCrease && Palm(p) > 0.0f && !behindAnother) crease = true;
    if (std::abs(Palm(p)) < kCrease && Knuckle(p, i) < 0.0f) crease = true;
  }
  if (crease) return {kInk, 1.0f};
  // Lit from the left: the far side of the palm a little darker, so the hand is not a flat cut-out.
  return {kSkin - kShade * tools::Smooth(0.2f, 0.95f, x), 1.0f};
}

}  // namespace

int main(int argc, char** argv) {
  return tools::WritePngFolder(argc, argv, {{"GestureHand", kSize, kSize, tools::DrawDesign(kSize, Design)}});
}
