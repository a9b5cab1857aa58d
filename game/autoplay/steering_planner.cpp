#include "game/autoplay/steering_planner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace Orvane::autoplay {
namespace {

struct Candidate {
  float heading = 0.0f;
  float pace = 1.0f;
  float contact = 0.0f;
  float score = 0.0f;
};

int Steps(float seconds, float stepSeconds) { return static_cast<int>(std::lround(seconds / stepSeconds)); }

// A footprint on the ground that the character's centre must stay out of.
struct Rect {
  float minX, maxX, minZ, maxZ;
  bool Holds(const glm::vec3& at) const { return at.x > minX && at.x < maxX && at.z > minZ && at.z < maxZ; }
};

// Which of the seen obstacles a judgement counts, and how those seen only by a velocity move.
enum class Sight {
  AsSeen,
  // What a later judgement can trust: what stands still, and what moves as forecast. Things seen
  // only as a velocity will have gone anywhere by then, and the still ones are held in place.
  StillOrForecast,
};

// How far from the character's place a judged position can lie at each step: every way moves at
// most `ahead` along z per step (and `behind` back), so an obstacle beyond that band at a step
// cannot be met there. The planner asks the same hundred-odd ways of every step, and most of what
// it watches lies further ahead than any of them gets by then, or already behind.
struct Reach {
  float z = 0.0f;
  float ahead = 0.0f;
  float behind = 0.0f;
  // The z range a position judged at `step` can lie in. The band is widened by more than the
  // rounding of the steps' sums, so no contact is ever missed.
  struct Band {
    float low, high;
    // Whether a footprint from `minZ` to `maxZ` can hold such a position.
    bool Touches(float minZ, float maxZ) const { return maxZ > low && minZ < high; }
  };
  Band At(size_t step) const {
    const float steps = static_cast<float>(step + 1);
    const float slack = steps * 1e-6f * (std::abs(z) + 1.0f);
    return Band{z - (steps * behind * 1.001f + slack), z + (steps * ahead * 1.001f + slack)};
  }
};

Reach ReachOf(const SteeringView& view, const SteeringSettings& settings) {
  // Every way, and the run straight on after it, moves at most a full-speed stride a step; none
  // turns back while all headings keep some of their pace forwards.
  float fastest = 1.0f;
  bool forwardsOnly = view.speed >= 0.0f && settings.maxHeadingDegrees < 89.0f;
  for (const float pace : settings.paces) {
    fastest = std::max(fastest, std::abs(pace));
    forwardsOnly = forwardsOnly && pace >= 0.0f;
  }
  const float stride = std::abs(view.speed) * fastest * settings.stepSeconds;
  return Reach{view.position.z, stride, forwardsOnly ? 0.0f : stride};
}

// The obstacles at each step from now that reach into the character's heights, grown by its
// reach: worked out once per choice, since every heading and pace meets the same ones. All steps
// share one array, as the planner runs every frame and its allocations showed in the profile.
// Steps before `firstStep` are never asked about and stay empty.
class Hazards {
 public:
  Hazards(const SteeringView& view, float stepSeconds, int steps, float margin, Sight sight = Sight::AsSeen,
          std::optional<Reach> within = std::nullopt, int firstStep = 0)
      : starts_(static_cast<size_t>(steps) + 1, 0) {
    const float reach = view.radius + margin;
    // What a box counts for does not change from step to step.
    std::vector<const SeenBox*> counted;
    for (const SeenBox& box : view.obstacles) {
      const bool forecast = !box.future.empty();
      if (sight == Sight::StillOrForecast && !forecast && glm::length(box.velocity) >= 0.5f) continue;
      counted.push_back(&box);
    }
    rects_.reserve(counted.size() * static_cast<size_t>(steps));
    for (size_t step = static_cast<size_t>(std::max(firstStep, 0)); step + 1 < starts_.size(); ++step) {
      starts_[step] = rects_.size();
      const float t = static_cast<float>(step + 1) * stepSeconds;
      const std::optional<Reach::Band> band = within ? std::optional(within->At(step)) : std::nullopt;
      for (const SeenBox* box : counted) {
        const glm::vec3 drift = sight == Sight::AsSeen ? box->velocity * t : glm::vec3(0.0f);
        glm::vec3 low = box->min + drift;
        glm::vec3 high = box->max + drift;
        if (!box->future.empty()) {
          const WorldBox& then = box->future[std::min(step, box->future.size() - 1)];
          low = then.min;
          high = then.max;
        }
        if (high.y <= view.minY || low.y >= view.maxY) continue;
        const Rect rect{low.x - reach, high.x + reach, low.z - reach, high.z + reach};
        if (band && !band->Touches(rect.minZ, rect.maxZ)) continue;
        rects_.push_back(rect);
      }
      starts_[step + 1] = rects_.size();
    }
  }

  // Asked about a hundred times a step per choice, mostly of steps left with nothing in reach.
  bool Hit(size_t step, const glm::vec3& at) const {
    if (step + 1 >= starts_.size()) return false;
    const Rect* last = rects_.data() + starts_[step + 1];
    for (const Rect* rect = rects_.data() + starts_[step]; rect != last; ++rect) {
      if (rect->Holds(at)) return true;
    }
    return false;
  }

 private:
  std::vector<Rect> rects_;
  std::vector<size_t> starts_;  // step i's rectangles are [starts_[i], starts_[i + 1])
};

// A run along `heading` at `pace` of full deflection, step by step; the track's edge holds it the
// way the player controller does.
struct Runner {
  Runner(const SteeringView& view, glm::vec3 from, float heading, float pace, float stepSeconds)
      : at(from), minX(view.footprintOffset - view.halfWidth), maxX(view.footprintOffset + view.halfWidth) {
    const glm::vec2 stick{std::sin(heading), std::cos(heading)};
    const float stride = view.speed * pace * std::max(std::abs(stick.x), std::abs(stick.y)) * stepSeconds;
    dx = stick.x * stride;
    dz = stick.y * stride;
  }
  const glm::vec3& Next() {
    at.x = std::clamp(at.x + dx, minX, maxX);
    at.z += dz;
    return at;
  }

  glm::vec3 at;
  float minX, maxX, dx = 0.0f, dz = 0.0f;
};

// Seconds until the run first meets a hazard, `steps` steps long from `firstStep` steps from now;
// the run's full length when it never does.
float Contact(const Hazards& hazards, Runner& run, int firstStep, int steps, float stepSeconds) {
  for (int i = 0; i < steps; ++i) {
    if (hazards.Hit(static_cast<size_t>(firstStep + i), run.Next())) return static_cast<float>(i + 1) * stepSeconds;
  }
  return static_cast<float>(steps) * stepSeconds;
}

}  // namespace

int ForecastSteps(const SteeringSettings& settings) {
  return std::max(1, Steps(settings.horizonSeconds, settings.stepSeconds)) + Steps(settings.followOnSeconds, settings.stepSeconds);
}

float FirstContact(const SteeringView& view, const std::vector<glm::vec3>& path, float stepSeconds, float horizon,
                   float margin, int firstStep) {
  const Hazards hazards(view, stepSeconds, firstStep + static_cast<int>(path.size()), margin);
  for (size_t i = 0; i < path.size(); ++i) {
    if (hazards.Hit(static_cast<size_t>(firstStep) + i, path[i])) return static_cast<float>(i + 1) * stepSeconds;
  }
  return horizon;
}

int FirstStepThatCanMeet(const SteeringView& view, const WorldBox& box, const SteeringSettings& settings) {
  const int steps = ForecastSteps(settings);
  // The same tests as the judgements' own, on the footprint they would grow from the box.
  if (box.max.y <= view.minY || box.min.y >= view.maxY) return steps;
  const float reach = view.radius + settings.margin;
  const Reach within = ReachOf(view, settings);
  int step = 0;
  while (step < steps && !within.At(static_cast<size_t>(step)).Touches(box.min.z - reach, box.max.z + reach)) ++step;
  return step;
}

SteeringChoice ChooseSteering(const SteeringView& view, const SteeringSettings& settings) {
  const float dt = settings.stepSeconds;
  const int steps = std::max(1, Steps(settings.horizonSeconds, dt));
  const float horizon = static_cast<float>(steps) * dt;
  const float maxHeading = settings.maxHeadingDegrees * std::numbers::pi_v<float> / 180.0f;
  const int count = std::max(1, settings.headings | 1);

  const int followOnSteps = Steps(settings.followOnSeconds, dt);
  const float followOn = static_cast<float>(followOnSteps) * dt;
  const Reach within = ReachOf(view, settings);
  const Hazards now(view, dt, steps, settings.margin, Sight::AsSeen, within);
  const Hazards after(view, dt, steps + followOnSteps, settings.margin, Sight::StillOrForecast, within, steps);

  std::vector<Candidate> candidates;
  candidates.reserve(static_cast<size_t>(count) * settings.paces.size());
  const Candidate* best = nullptr;
  for (const float pace : settings.paces) {
    for (int i = 0; i < count; ++i) {
      const float heading = count == 1 ? 0.0f : -maxHeading + 2.0f * maxHeading * static_cast<float>(i) / static_cast<float>(count - 1);
      Runner run(view, view.position, heading, pace, dt);
      Candidate candidate{heading, pace, 0.0f, 0.0f};
      // Walked step by step for the contact and for where it crosses the door's depth.
      std::optional<float> crossing;
      candidate.contact = horizon;
      for (int step = 0; step < steps; ++step) {
        const glm::vec3& at = run.Next();
        if (view.door && !crossing && at.z >= view.door->y) crossing = std::abs(at.x - view.door->x);
        if (now.Hit(static_cast<size_t>(step), at)) {
          candidate.contact = static_cast<float>(step + 1) * dt;
          break;
        }
      }
      const glm::vec3 end = run.at;
      float score = end.z - view.position.z;
      float clear = followOn;
      if (followOnSteps > 0 && candidate.contact >= horizon) {
        // Straight on at full speed: a way that ends facing a wall is a dead end, however clear.
        Runner onwards(view, end, 0.0f, 1.0f, dt);
        clear = Contact(after, onwards, steps, followOnSteps, dt);
        score -= 30.0f * (1.0f - clear / followOn);
      }
      if (view.door) {
        // Judge the line where it crosses the door's depth; before it gets there, by where it ends.
        score -= crossing ? 4.0f * *crossing : 1.5f * std::abs(end.x - view.door->x);
      } else {
        score -= 0.3f * std::abs(end.x);  // the middle leaves the most room either way
      }
      score -= 0.5f * std::abs(heading) + 0.8f * std::abs(heading - view.previousHeading);
      candidate.score = score;
      candidates.push_back(candidate);
    }
    for (const Candidate& candidate : candidates) {
      if (candidate.contact < horizon) continue;
      if (!best || candidate.score > best->score) best = &candidate;
    }
    // A clear way at this pace that leads on is as good as slower ones get: they only trade
    // progress for time.
    if (best && best->pace == pace && best->score > -15.0f) break;
  }

  const auto steer = [](const Candidate& candidate) {
    return SteeringChoice{true, candidate.pace * glm::vec2{std::sin(candidate.heading), std::cos(candidate.heading)},
                          candidate.heading};
  };
  if (best) return steer(*best);

  // Nothing is clear: waiting is worth it while the spot stays clear longer than any way on.
  float standingClear = horizon;
  for (int step = 0; step < steps; ++step) {
    if (now.Hit(static_cast<size_t>(step), view.position)) {
      standingClear = static_cast<float>(step + 1) * dt;
      break;
    }
  }
  const Candidate* latest = &candidates.front();
  for (const Candidate& candidate : candidates) {
    if (candidate.contact > latest->contact || (candidate.contact == latest->contact && candidate.score > latest->score)) {
      latest = &candidate;
    }
  }
  if (standingClear >= latest->contact) return SteeringChoice{false, glm::vec2{0.0f}, view.previousHeading};
  return steer(*latest);
}

}  // namespace Orvane::autoplay
