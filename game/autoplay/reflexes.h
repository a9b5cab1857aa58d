#pragma once
// What a human hand does to the steering the planner works out: it acts on what it saw a moment
// ago, and not quite in the direction it meant. A new player reacts late and wobbles; a skilled
// one reacts quickly with a steady finger. The exact player of the seeded checks does neither,
// and draws nothing, so that its runs stay as they were before players had a skill.
//
// Every draw comes from a stream of its own, made from the autoplayer's seed, so one seed plays
// with the same delays and wobbles every time and the autoplayer's other draws stay where they
// were.

#include <deque>
#include <optional>
#include <string_view>

#include "game/autoplay/steering_planner.h"
#include "platform/scene/random.h"

namespace Orvane::autoplay {

enum class Skill { Exact, Skilled, Average, New };

// "exact", "skilled", "average", "new"; none for any other name.
std::optional<Skill> SkillNamed(std::string_view name);
std::string_view SkillName(Skill skill);

struct SkillProfile {
  // Game seconds between seeing and acting, drawn for each attempt from this range.
  float reactionMinSeconds = 0.0f;
  float reactionMaxSeconds = 0.0f;
  // The finger's direction is off by up to this many radians, either way, a fresh error drawn
  // every `wobbleSeconds`: a hand drifts slowly, it does not shake at the frame rate.
  float wobbleRadians = 0.0f;
  float wobbleSeconds = 0.3f;
};

// The profiles, in one place: reaction times of casual players on a phone are about a third of a
// second, a practised player's nearer a sixth.
SkillProfile ProfileOf(Skill skill);

class Reflexes {
 public:
  Reflexes(Skill skill, engine::random::Stream draws);

  // A new attempt: the hand is lifted and its reaction time for this attempt drawn.
  void StartAttempt();
  // The choice the hand carries out at `now` (game seconds) while the planner wants `wanted`.
  SteeringChoice Act(const SteeringChoice& wanted, double now);

 private:
  struct Seen {
    double at;
    SteeringChoice choice;
  };
  SteeringChoice Wobbled(SteeringChoice choice, double now);

  SkillProfile _profile;
  engine::random::Stream _random;
  double _reaction = 0.0;
  std::deque<Seen> _pending;  // choices seen but not acted on yet, oldest first
  SteeringChoice _acting;     // what the hand does until the next one is due
  double _wobbleUntil = -1.0;
  float _wobble = 0.0f;
};

}  // namespace Orvane::autoplay
