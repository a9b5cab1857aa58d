#pragma once
// The autoplayer's choice of where to push the joystick, from what it sees of the track: world
// boxes of the deadly colliders with the velocity they were last seen moving at, the
// character's place and speed, the track's width and the door it wants to pass through.
//
// Each candidate heading and pace is played forward over a short horizon; obstacles move as
// forecast meanwhile, or along their velocity when there is no forecast. A way that stays clear
// for the whole horizon wins on progress and on how close it passes the door; when none is clear
// and standing still is, the finger lifts and the character waits for the obstacle to pass.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Orvane::autoplay {

struct WorldBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

struct SeenBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 velocity{0.0f};  // units per second of game time
  // Where it will be one step from now, two steps, …; the last box holds beyond the list. When
  // empty, the box moves on along `velocity`.
  std::vector<WorldBox> future;
};

struct SteeringView {
  glm::vec3 position{0.0f};  // the character's body
  // The character's own extent: a half-width on the ground and the heights it covers.
  float radius = 0.5f;
  float minY = 0.0f;
  float maxY = 2.0f;
  float speed = 0.0f;      // running speed at full deflection
  float halfWidth = 4.0f;  // the body's x stays within ±halfWidth
  // How far the character's footprint, which `position` gives, sits to the side of its body.
  float footprintOffset = 0.0f;
  std::optional<glm::vec2> door;  // (x, z) of the door to pass through next
  std::vector<SeenBox> obstacles;
  float previousHeading = 0.0f;  // radians, 0 straight ahead, positive towards +x
};

struct SteeringChoice {
  bool hold = false;          // false: lift the finger and wait
  glm::vec2 stick{0.0f};      // joystick vector, length up to 1 (the pace), x sideways, y forward
  float heading = 0.0f;       // radians, as previousHeading
};

struct SteeringSettings {
  float horizonSeconds = 0.9f;
  // After the horizon each way is followed straight on for this long more, against what stands
  // still: a way that ends facing a wall is a dead end, however clear it was.
  float followOnSeconds = 0.6f;
  float stepSeconds = 1.0f / 30.0f;
  float margin = 0.35f;  // extra clearance around the character
  float maxHeadingDegrees = 80.0f;
  int headings = 33;  // odd, so that straight ahead is one of them
  // Fractions of the full speed tried on each heading, fastest first. A slow pace lets moving
  // parts pass ahead, and lets a ring of destroyers reach what stands in the way.
  std::vector<float> paces{1.0f, 0.55f, 0.25f, 0.1f};
};

// The number of steps of the horizon and the follow-on together: how far ahead `SeenBox::future`
// is worth forecasting.
int ForecastSteps(const SteeringSettings& settings = {});

// The first moment (seconds from now) at which a character following `path` of positions, one
// every `stepSeconds`, overlaps an obstacle; `horizon` when it never does.
// `firstStep` is how many steps from now the path's first position lies.
float FirstContact(const SteeringView& view, const std::vector<glm::vec3>& path, float stepSeconds, float horizon,
                   float margin, int firstStep = 0);

// The first step from now (0 for the first) at which any way ChooseSteering weighs could meet an
// obstacle that stays inside `box`; ForecastSteps when none can. A forecast need not place the
// obstacle exactly before then: any box inside `box` leaves every choice the same.
int FirstStepThatCanMeet(const SteeringView& view, const WorldBox& box, const SteeringSettings& settings = {});

SteeringChoice ChooseSteering(const SteeringView& view, const SteeringSettings& settings = {});

}  // namespace Orvane::autoplay
