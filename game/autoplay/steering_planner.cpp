#include "game/autoplay/steering_planner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace Orvane::autoplay {
namespace {

struct Candidate {
  float heading = 0.0f;
  float contact = 0.0f;
  float score = 0.0f;
};

// Where a character running along `heading` at full deflection is at each step; the track's
// edge holds it the way the player controller does.
std::vector<glm::vec3> Run(const SteeringView& view, glm::vec3 from, float heading, const SteeringSettings& settings, int steps) {
  const glm::vec2 stick{std::sin(heading), std::cos(heading)};
  const float deflection = std::max(std::abs(stick.x), std::abs(stick.y));
  const float stride = view.speed * deflection * settings.stepSeconds;
  std::vector<glm::vec3> path;
  path.reserve(static_cast<size_t>(steps));
  glm::vec3 at = from;
  for (int i = 0; i < steps; ++i) {
    at.x = std::clamp(at.x + stick.x * stride, view.footprintOffset - view.halfWidth, view.footprintOffset + view.halfWidth);
    at.z += stick.y * stride;
    path.push_back(at);
  }
  return path;
}

}  // namespace

float FirstContact(const SteeringView& view, const std::vector<glm::vec3>& path, float stepSeconds, float horizon,
                   float margin) {
  const float reach = view.radius + margin;
  for (size_t i = 0; i < path.size(); ++i) {
    const float t = static_cast<float>(i + 1) * stepSeconds;
    const glm::vec3& at = path[i];
    for (const SeenBox& box : view.obstacles) {
      const glm::vec3 shift = box.velocity * t;
      const glm::vec3 low = box.min + shift;
      const glm::vec3 high = box.max + shift;
      if (high.y <= view.minY || low.y >= view.maxY) continue;
      if (at.x + reach > low.x && at.x - reach < high.x && at.z + reach > low.z && at.z - reach < high.z) return t;
    }
  }
  return horizon;
}

SteeringChoice ChooseSteering(const SteeringView& view, const SteeringSettings& settings) {
  const int steps = std::max(1, static_cast<int>(std::lround(settings.horizonSeconds / settings.stepSeconds)));
  const float horizon = static_cast<float>(steps) * settings.stepSeconds;
  const float maxHeading = settings.maxHeadingDegrees * std::numbers::pi_v<float> / 180.0f;
  const int count = std::max(1, settings.headings | 1);

  const int followOnSteps = static_cast<int>(std::lround(settings.followOnSeconds / settings.stepSeconds));
  const float followOn = static_cast<float>(followOnSteps) * settings.stepSeconds;
  // What stands still, as the follow-on sees it: moving things will have moved on by then.
  SteeringView still = view;
  still.obstacles.clear();
  for (const SeenBox& box : view.obstacles) {
    if (glm::length(box.velocity) < 0.5f) still.obstacles.push_back(box);
  }

  std::vector<Candidate> candidates;
  candidates.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float heading = count == 1 ? 0.0f : -maxHeading + 2.0f * maxHeading * static_cast<float>(i) / static_cast<float>(count - 1);
    const std::vector<glm::vec3> path = Run(view, view.position, heading, settings, steps);
    Candidate candidate{heading, FirstContact(view, path, settings.stepSeconds, horizon, settings.margin), 0.0f};
    const glm::vec3& end = path.back();
    float score = end.z - view.position.z;
    if (followOnSteps > 0) {
      const std::vector<glm::vec3> onwards = Run(view, end, 0.0f, settings, followOnSteps);
      const float clear = FirstContact(still, onwards, settings.stepSeconds, followOn, settings.margin);
      score -= 30.0f * (1.0f - clear / followOn);
    }
    if (view.door) {
      // Judge the line where it crosses the door's depth; before it gets there, by where it ends.
      const auto crossing = std::find_if(path.begin(), path.end(), [&](const glm::vec3& p) { return p.z >= view.door->y; });
      const float offset = crossing != path.end() ? std::abs(crossing->x - view.door->x) : std::abs(end.x - view.door->x);
      score -= (crossing != path.end() ? 4.0f : 1.5f) * offset;
    } else {
      score -= 0.3f * std::abs(end.x);  // the middle leaves the most room either way
    }
    score -= 0.5f * std::abs(heading) + 0.8f * std::abs(heading - view.previousHeading);
    candidate.score = score;
    candidates.push_back(candidate);
  }

  const Candidate* best = nullptr;
  for (const Candidate& candidate : candidates) {
    if (candidate.contact < horizon) continue;
    if (!best || candidate.score > best->score) best = &candidate;
  }
  const auto steer = [](float heading) {
    return SteeringChoice{true, glm::vec2{std::sin(heading), std::cos(heading)}, heading};
  };
  if (best) return steer(best->heading);

  // Nothing is clear: waiting is worth it while the spot stays clear longer than any way on.
  const std::vector<glm::vec3> standing(static_cast<size_t>(steps), view.position);
  const float standingClear = FirstContact(view, standing, settings.stepSeconds, horizon, settings.margin);
  const Candidate* latest = &candidates.front();
  for (const Candidate& candidate : candidates) {
    if (candidate.contact > latest->contact || (candidate.contact == latest->contact && candidate.score > latest->score)) {
      latest = &candidate;
    }
  }
  if (standingClear >= latest->contact) return SteeringChoice{false, glm::vec2{0.0f}, view.previousHeading};
  return steer(latest->heading);
}

}  // namespace Orvane::autoplay
